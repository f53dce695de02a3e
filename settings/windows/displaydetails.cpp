// PSG_DTL: colours take effect when chosen; language, horizontal text and position on OK.
#include "settings/windows/displaydetails.h"

#include "platform/buttonrow.h"
#include "platform/closing.h"
#include "platform/placement.h"
#include "settings/core/labeldetails.h"
#include "state/appstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

namespace navello {
namespace {

// The labels of one kind of point: what the header values are called.
struct LabelValues {
    // Holds JAPANESE or ENGLISH; another value leaves both radio buttons unchecked.
    QString RouteData::*language;
    // A position code, translated to and from a list index by labelPositionItem() and
    // labelPositionCode().
    QString RouteData::*position;
    // Background and text colour are chosen together as one list item, so the two are read and
    // written as a pair.
    QString RouteData::*background;
    QString RouteData::*text;
    // ON checks the box; any other value shows it unchecked, and OK then stores OFF.
    QString RouteData::*horizontal;
};
// The members are listed in the order of the struct's fields. All are QString members, so a
// swapped pair would still compile and would write to the wrong header value.
constexpr LabelValues kPortLabels{&RouteData::PL_Lang, &RouteData::PL_Design, &RouteData::P_BkColor,
                                  &RouteData::P_FrColor, &RouteData::P_YOKO};
constexpr LabelValues kSightLabels{&RouteData::SGL_Lang, &RouteData::SGL_Design,
                                   &RouteData::SG_BkColor, &RouteData::SG_FrColor,
                                   &RouteData::SG_YOKO};

}  // namespace

// Creates both label frames through one lambda, which takes the header members and the control
// names as arguments. accept() reads the controls back by those same names, so each name passed
// here has to match the one passed there.
DisplayDetails::DisplayDetails(AppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state) {
    setObjectName(QStringLiteral("PSG_DTL"));
    setWindowTitle(QStringLiteral("表示設定"));
    setAttribute(Qt::WA_DeleteOnClose);
    RouteData& d = state_.routeData;
    const MessageTable& m = state_.messages;

    // One frame for the port labels, one for the sightseeing labels.
    auto labelFrame = [&](const char16_t* title, const LabelValues& v, const char* japanese,
                          const char* english, const char* colourLabel, const char* colour,
                          const char* horizontal, const char* position) {
        auto* frame = new QGroupBox(QString::fromUtf16(title));
        auto* jpn = named(new QRadioButton(QStringLiteral("日本語表示")), japanese);
        auto* eng = named(new QRadioButton(QStringLiteral("英語表示")), english);
        // Both buttons end up in the same frame, so they exclude each other without affecting the
        // buttons of the other kind of label.
        jpn->setChecked(d.*v.language == QLatin1String("JAPANESE"));
        eng->setChecked(d.*v.language == QLatin1String("ENGLISH"));
        auto* colours = named(new QComboBox, colour);
        // Thirty colour names: list item 0 is message 166 and item 29 is message 195.
        // labelColourItem() and labelColours() work with these indexes, so the order of the
        // messages matters.
        for (int n = 166; n <= 195; ++n) {
            colours->addItem(m[n]);
        }
        colours->setCurrentIndex(labelColourItem(d.*v.background, d.*v.text));
        // The pointers in v are captured by value because the handler runs long after this
        // lambda's parameters are gone. activated comes only from the user, so setting the index
        // above does not touch the route.
        connect(colours, &QComboBox::activated, this, [this, v](int i) {
            std::tie(state_.routeData.*v.background, state_.routeData.*v.text) = labelColours(i);
            state_.routeChanged();
        });
        auto* yoko = named(new QCheckBox(QStringLiteral("文字列横配列")), horizontal);
        yoko->setChecked(d.*v.horizontal == QLatin1String("ON"));
        auto* positionFrame = new QGroupBox(QStringLiteral("表示位置"));
        auto* positions = named(new QComboBox, position);
        positions->addItems(labelPositionNames());
        positions->setCurrentIndex(labelPositionItem(d.*v.position));
        (new QVBoxLayout(positionFrame))->addWidget(positions);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(jpn, 0, 0);
        grid->addWidget(eng, 0, 1);
        grid->addWidget(named(new QLabel(QStringLiteral("背景色／文字色")), colourLabel), 1, 0);
        grid->addWidget(colours, 1, 1);
        grid->addWidget(yoko, 2, 0, 1, 2);
        grid->addWidget(positionFrame, 3, 0, 1, 2);
        return frame;
    };
    auto* settings = new QGroupBox(QStringLiteral("設定"));
    auto* routeFrame = new QGroupBox(QStringLiteral("航路表示"));
    auto* seaway = named(new QComboBox, "SEAW_COLOR");
    // Six seaway colours, messages 196 to 201.
    for (int n = 196; n <= 201; ++n) {
        seaway->addItem(m[n]);
    }
    // The route stores the colour by its displayed text. If no item matches exactly, the index is
    // -1 and the box shows no selection.
    seaway->setCurrentIndex(seaway->findText(d.SeawayColor, Qt::MatchExactly));
    connect(seaway, &QComboBox::activated, this, [this, seaway](int i) {
        // Stores the item's text rather than its index, which is what findText() needs when the
        // window opens again.
        state_.routeData.SeawayColor = seaway->itemText(i);
        state_.routeChanged();
    });
    auto* routeRow = new QGridLayout(routeFrame);
    routeRow->addWidget(named(new QLabel(QStringLiteral("航路図色")), "Label3"), 0, 0);
    routeRow->addWidget(seaway, 0, 1);
    auto* inner = new QVBoxLayout(settings);
    inner->addWidget(labelFrame(u"港表示", kPortLabels, "P_JPN", "P_ENG", "Label1", "P_COLOR",
                                "P_YOKO", "P_Locate"));
    inner->addWidget(labelFrame(u"観光名所表示", kSightLabels, "SG_JPN", "SG_ENG", "Label2",
                                "SG_COLOR", "SG_YOKO", "SG_LOCATE"));
    inner->addWidget(routeFrame);

    const ButtonRow buttons = frameAboveButtons(*this, settings, "OK", "CANCEl");
    connect(buttons.ok, &QPushButton::clicked, this, &DisplayDetails::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(*this);
    adjustSize();
    centreOnScreen(*this, size());
}

// Copies language, horizontal text and position from the controls into the route, then announces
// the change once for both kinds of label. Colours are absent here because their handlers have
// already stored them, and CANCEL does not bring the old ones back.
void DisplayDetails::accept() {
    RouteData& d = state_.routeData;
    auto apply = [&](const LabelValues& v, const char* japanese, const char* english,
                     const char* horizontal, const char* position) {
        d.*v.horizontal =
            check(horizontal)->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF");
        // With neither button checked the stored language is kept, so an unrecognised value
        // survives OK.
        if (option(japanese)->isChecked()) {
            d.*v.language = QStringLiteral("JAPANESE");
        } else if (option(english)->isChecked()) {
            d.*v.language = QStringLiteral("ENGLISH");
        }
        const int p = list(position)->currentIndex();
        // An index of -1 means no position is selected; the stored code then stays as it is.
        if (p >= 0) {
            d.*v.position = labelPositionCode(p);
        }
    };
    apply(kPortLabels, "P_JPN", "P_ENG", "P_YOKO", "P_Locate");
    apply(kSightLabels, "SG_JPN", "SG_ENG", "SG_YOKO", "SG_LOCATE");
    state_.routeChanged();
    close();
}

// Runs for OK, CANCEL, Escape and the window's own close button alike, so finished() reports
// closing and not acceptance. The window is deleted on close, so receivers should not keep a
// pointer to it.
void DisplayDetails::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    Q_EMIT finished();
}

}  // namespace navello
