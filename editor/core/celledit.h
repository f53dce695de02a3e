// Starting and committing a cell edit of the route editor's grid, as plain operations.
#pragma once

#include "editor/core/editorstate.h"
#include "editor/core/gridcolumns.h"
#include "routedata/routedata.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace navello {

class MessageTable;
struct Preferences;

struct CellEditStart {
    enum class Kind {
        Open,       // open the editor with its list and text
        HeaderRow,  // the header row: message 58, the cursor goes back to row 1
        HideAll,    // a column without an editor (the key): hide every pop-up editor
    };
    Kind kind = Kind::HideAll;
    PopupEditor editor = PopupEditor::Text;
    QStringList list;   // Combo2's entries
    QString text;       // the initial text, as the record holds it
    QString directory;  // PhotoSelect: the folder whose bitmaps are offered
    int message = 0;
};

// What the editor for (currentTable, currentRow, currentColumn) opens with.
// On the header row the state's currentRow goes back to 1.
CellEditStart BeginCellEdit(EditorState& state, const RouteData& data,
                            const MessageTable& messages);

enum class CommitKind {
    Stored,    // the record changed; the columns named show new values
    Refused,   // the message says why; the record is as it was
    Question,  // ask the message with OK and Cancel and commit again with the answer
    Nothing,   // the text is not taken and nothing is said
};

struct CommitResult {
    CommitKind kind = CommitKind::Nothing;
    bool closesEditor = false;  // otherwise the pop-up stays open with its text
    int message = 0;  // the message table's number; 0 for the refusals of texts that break the file
    QString text;     // what to show
    QString title;    // of a question
    bool retry = false;    // a refusal asked with OK and Cancel: OK reopens the editor on the cell
    QVector<int> columns;  // grid columns of currentRow to show again
};

// Commits the text of the pop-up editor into the current cell. Multi-line
// texts carry carriage return + line feed. A question (messages 52 and 59)
// comes back unanswered first; the caller asks it and commits the same text
// again with the answer.
CommitResult CommitCellEdit(EditorState& state, RouteData& data, const MessageTable& messages,
                            const QString& text, std::optional<bool> answer = std::nullopt);

// Where the next pop-up editor goes (twips, window coordinates), from the two
// edit-box position preferences; a value they do not name keeps that
// coordinate of the previous position.
QPoint PlaceEditBox(const Preferences& preferences, const QPoint& lastMouseDown, const QRect& grid,
                    const QSize& combo2, const QPoint& previous);

// The port-then-location pick list: "code  name" for every record.
QStringList pointPickList(const RouteData& data);

}  // namespace navello
