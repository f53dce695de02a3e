// Menus built from a table: object names, captions, shortcut keys and what each item does.
#pragma once

#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <initializer_list>

namespace navello {

struct MenuItem {
    MenuItem() = default;  // a separator
    MenuItem(const char* name, const char16_t* caption, std::function<void()> triggered = {},
             const char* shortcut = nullptr)
        : name(name), caption(caption), triggered(std::move(triggered)), shortcut(shortcut) {}

    const char* name = nullptr;  // the action's object name; nullptr makes a separator
    const char16_t* caption = nullptr;
    std::function<void()> triggered;
    const char* shortcut = nullptr;  // a key sequence text ("Ctrl+S"), or none
};

// Adds a menu named and captioned as given, with the items in order.
QMenu* addMenu(QMenuBar& bar, const char* name, const char16_t* caption,
               std::initializer_list<MenuItem> items);

// The bar's menus opened from the keyboard, their captions kept as designed:
// F10 opens the first, Alt with a letter each one's own (letters[i] for the
// bar's i-th menu). The arrow keys and Enter do the rest.
void openMenusFromKeyboard(QMenuBar& bar, const char* letters);

}  // namespace navello
