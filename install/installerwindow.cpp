// Form1: the page table, the transitions, the layout rules and the copy on page 5.
#include "install/installerwindow.h"

#include "base/wholefile.h"
#include "install/core/wizardpages.h"
#include "platform/core/dialogs.h"
#include "platform/core/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace navello {
namespace {

// Twips.
const QSize kFrameSize(7500, 6600);
// The button column runs from 5640 to 7140 in a frame 7500 wide. The guide box ends at 5400, which
// leaves a gap of 240 before the buttons.
constexpr int kButtonLeft = 5640;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 420;

}  // namespace

// Builds every widget once; later page changes only show, hide and refill them. places_ is the
// wizard's one store of the directories, and the boxes hold no more than a draft of it.
InstallerWindow::InstallerWindow(Dialogs& dialogs, InstallPlaces places, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), places_(std::move(places)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kProduct + QLatin1Char(' ') + kVersion + QLatin1Char(' ') + kTitle);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0, 40, 110));
    background.setColor(QPalette::WindowText, Qt::white);
    setPalette(background);

    // Both stamps are read once from the distribution's files, so the notice in Label4 stays the
    // same for the whole run.
    installerStamp_ = versionStamp(joinPath(places_.sourceDir, QStringLiteral("install")));
    programStamp_ = versionStamp(joinPath(places_.sourceDir, QStringLiteral("navello.ex_")));

    auto label = [this](const char* name, const QString& text, int points) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setPointSize(points);
        // With the sizes used below this makes the three headings bold and leaves the 9 point
        // rights notice plain.
        f.setBold(points > 12);
        l->setFont(f);
        l->adjustSize();
        // childAt passes over a widget with this attribute, so a click on one of these labels
        // counts as a click on the background and opens the version box.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    label1_ = label("Label1", kProduct, 36);
    label2_ = label("Label2", kVersion + QLatin1Char(' ') + kPlatform, 14);
    label3_ = label("Label3", kTitle, 20);
    label4_ = label("Label4", rightsNotice(installerStamp_, programStamp_), 9);

    frame1_ = new QGroupBox(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setAutoFillBackground(true);
    QPalette framePalette = frame1_->palette();
    framePalette.setColor(QPalette::Window, QColor(236, 233, 216));
    framePalette.setColor(QPalette::WindowText, Qt::black);
    frame1_->setPalette(framePalette);
    frame1_->resize(twipsToPixels(kFrameSize));
    // The six pictures lie in the same corner of the frame and showPage makes one visible at a
    // time. Their index is the page number less one.
    for (int i = 0; i < 6; ++i) {
        auto* picture = new QLabel(frame1_);
        picture->setObjectName(QStringLiteral("ShipImage%1").arg(i));
        const QPixmap image(QStringLiteral(":/install/ship%1.bmp").arg(i));
        picture->setPixmap(image);
        picture->resize(image.size());
        // Aligns the pictures by their lower edge, 150 twips above the frame's: one 3000 twips
        // high gets the top 6600 - 3000 - 150 = 3450, give or take the rounding to pixels.
        const int top = pixelsToTwips(frame1_->height()) - pixelsToTwips(image.height()) - 150;
        picture->move(twipsToPixels(QPoint(240, top)));
        pictures_[size_t(i)] = picture;
    }
    image2_ = new QLabel(frame1_);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setPixmap(QPixmap(QStringLiteral(":/install/image2.bmp")));
    image2_->adjustSize();
    image2_->move(twipsToPixels(QPoint(kButtonLeft + 200, 2400)));

    guide_ = new QPlainTextEdit(frame1_);
    guide_->setObjectName(QStringLiteral("GuideText"));
    guide_->setReadOnly(true);
    guide_->setGeometry(twipsToPixels(QRect(240, 420, 5160, 2500)));
    // Tab stops close enough that a label, its tabs and a path keep to one line.
    guide_->setTabStopDistance(twipsToPixels(600));
    pages_ = new QLabel(frame1_);
    pages_->setObjectName(QStringLiteral("Pages"));
    pages_->setGeometry(twipsToPixels(QRect(240, 2980, 2000, 300)));
    progress_ = new QProgressBar(frame1_);
    progress_->setObjectName(QStringLiteral("CopyProgress"));
    // Matches the percentage that the copy's progress callback passes straight to setValue.
    progress_->setRange(0, 100);
    progress_->setGeometry(twipsToPixels(QRect(2400, 2980, 3000, 300)));
    directory_ = new QLineEdit(frame1_);
    directory_->setObjectName(QStringLiteral("SelectedDIR_M"));
    directory_->setGeometry(twipsToPixels(QRect(240, 3420, 4200, 330)));
    browse_ = new QPushButton(QStringLiteral("参照"), frame1_);
    browse_->setObjectName(QStringLiteral("ChangeDIR"));
    browse_->setGeometry(twipsToPixels(QRect(4560, 3400, 840, 370)));

    auto button = [this](const char* name, const char16_t* caption, int top) {
        auto* b = new QPushButton(QString::fromUtf16(caption), frame1_);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(twipsToPixels(QRect(kButtonLeft, top, kButtonWidth, kButtonHeight)));
        return b;
    };
    next_ = button("BT_NEXT", u"次へ", 480);
    back_ = button("BT_BACK", u"戻る", 1020);
    quit_ = button("BT_QUIT", u"終了", 1560);

    connect(next_, &QPushButton::clicked, this, &InstallerWindow::nextPage);
    // Goes back without storing the directory box, so an edit not confirmed with Next is dropped.
    connect(back_, &QPushButton::clicked, this, [this] {
        if (page_ >= 2 && page_ <= 4) {
            showPage(page_ - 1);
        }
    });
    // The test is needed although the copy runs inside a click handler: its processEvents calls
    // deliver clicks in the middle of the run. Ending then would leave the table half copied.
    connect(quit_, &QPushButton::clicked, this, [this] {
        if (page_ != 5) {
            Q_EMIT finished(0);
        }
    });
    // The button is visible on pages 2 and 3 alone, so "not page 2" means the Windows directory.
    // The chooser gets the text in the box, including an edit not yet stored.
    connect(browse_, &QPushButton::clicked, this,
            [this] { Q_EMIT directoryChooserRequested(page_ == 2, directory_->text()); });
    // Must come last, as showPage writes to nearly every widget created above.
    showPage(1);
}

// The single way to change pages. It sets page_, on which the guards for Quit, Back and the close
// box depend, and then redraws everything from the page data and places_. Values must therefore be
// stored before the call, not after it.
void InstallerWindow::showPage(int page) {
    page_ = page;
    const WizardPage p = wizardPage(page, places_.installDir, places_.windowsDir, notInstalled_);
    frame1_->setTitle(p.title);
    guide_->setPlainText(p.guide);
    pages_->setText(p.pageLabel);
    for (int i = 0; i < 6; ++i) {
        // Picture 0 belongs to page 1, so on page 3 only index 2 is visible.
        pictures_[size_t(i)]->setVisible(i == page - 1);
    }
    back_->setVisible(p.backShown);
    back_->setEnabled(p.backEnabled);
    next_->setVisible(p.nextShown);
    directory_->setVisible(p.directoryShown);
    browse_->setVisible(p.directoryShown);
    progress_->setVisible(page == 5);
    // Only what Next stores stays: a box left with Back shows the stored value again.
    if (page == 2) {
        directory_->setText(places_.installDir);
    } else if (page == 3) {
        directory_->setText(places_.windowsDir);
    }
}

// Stores what the current page asked for and then moves on. Pages 5 and 6 have no Next and fall to
// the default.
void InstallerWindow::nextPage() {
    switch (page_) {
        case 1:
            showPage(2);
            break;
        case 2:
            // Stored first because it can move the Windows directory too, and page 3 fills its box
            // from that value.
            storeInstallDir(directory_->text());
            showPage(3);
            break;
        case 3:
            places_.windowsDir = directory_->text();
            showPage(4);
            break;
        case 4:
            runCopy();
            break;
        default:
            break;
    }
}

void InstallerWindow::runCopy() {
    // Sets page_ to 5 before the first file, which makes Quit and the close box refuse while the
    // copy runs.
    showPage(5);
    // Each file's text is shown before its copy, and the window repaints.
    const CopyRunResult r =
        navello::runCopy(places_, dialogs_, [this](const QString& text, int percent) {
            guide_->setPlainText(text);
            progress_->setValue(percent);
            // The copy runs in the window's own thread, so without this call neither the text nor
            // the bar would be repainted until the end. It also lets other input through, hence
            // the page 5 guards.
            QApplication::processEvents();
        });
    // Has to be tested before finished, which is false in this case as well; the other way round,
    // declining a destination would end the installer instead of reopening page 2 or 3.
    if (r.backToPage > 0) {
        // Nothing was written: the user names another directory.
        showPage(r.backToPage);
        return;
    }
    if (!r.finished) {
        // Here the value is 1 because the run was cut short; Quit and the close box send 0.
        Q_EMIT finished(1);
        return;
    }
    // Set before showPage(6), which reads it to choose between the success text and the one with
    // errors.
    notInstalled_ = r.failed;
    if (r.skipped > 0) {
        // The list arrives without its count, so the number is put in front here. Skipped files do
        // not count as failures and leave the last page's wording alone.
        Q_EMIT skippedFilesToShow(QStringLiteral("下記の") + QString::number(r.skipped) +
                                  r.skipList);
    }
    showPage(6);
}

// The Windows directory goes with the installation directory until the user sets it apart.
void InstallerWindow::storeInstallDir(const QString& dir) {
    // Compared before installDir changes, or the link between the two would be lost. If both are
    // /home/a/nav121 and /opt/nav is entered, both become /opt/nav; if they already differ, the
    // Windows directory stays as it is.
    if (places_.windowsDir == places_.installDir) {
        places_.windowsDir = dir;
    }
    places_.installDir = dir;
}

// Takes the chooser's answer and stores it at once, without waiting for Next.
void InstallerWindow::directoryChosen(bool installMode, const QString& dir) {
    if (installMode) {
        storeInstallDir(dir);
    } else {
        places_.windowsDir = dir;
    }
    // The box is shared by pages 2 and 3, so it is rewritten only when the page of the same kind
    // is showing. Otherwise an installation path arriving on page 3 would be stored as the Windows
    // directory by the next click.
    if ((installMode && page_ == 2) || (!installMode && page_ == 3)) {
        directory_->setText(dir);
    }
}

// A click on the window's background, outside the frame and its controls.
void InstallerWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
        dialogs_.message(QStringLiteral("Version Information"),
                         versionBoxText(joinPath(places_.sourceDir, QStringLiteral("install")),
                                        label4_->text()));
    }
    QWidget::mouseReleaseEvent(event);
}

void InstallerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutFrame();
}

// The frame centred across, its top two thirds down the free height; the
// labels above it and the rights notice 100 twips under it.
void InstallerWindow::layoutFrame() {
    // The layout is worked out in twips and turned into pixels at each move, so it keeps its
    // proportions to the frame, which is sized in twips as well.
    const QSize screen = pixelsToTwips(size());
    const QSize frame = pixelsToTwips(frame1_->size());
    const int left = (screen.width() - frame.width()) / 2;
    // With a window 12000 twips high the top is (12000 - 6600) * 2 / 3 = 3600. At 8000 the formula
    // gives 933 and the minimum of 1800 takes over, which keeps Label1, 1700 above the frame,
    // inside the window.
    const int top = qMax(1800, (screen.height() - frame.height()) * 2 / 3);
    frame1_->move(twipsToPixels(QPoint(left, top)));
    label1_->move(twipsToPixels(QPoint(left, top - 1700)));
    label2_->move(twipsToPixels(QPoint(left + 3600, top - 1300)));
    label3_->move(twipsToPixels(QPoint(left, top - 600)));
    // Centred in the window by its own width, in pixels. The + 1 is there because QRect::bottom
    // names the last row inside the frame, not the first one under it.
    label4_->move((width() - label4_->width()) / 2,
                  frame1_->geometry().bottom() + 1 + twipsToPixels(100));
}

// The close box is Quit: refused while the files are copied.
void InstallerWindow::closeEvent(QCloseEvent* event) {
    // The close request can arrive through processEvents during the copy; ignoring it keeps the
    // window alive while the callback still writes to its widgets.
    if (page_ == 5) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT finished(0);
}

}  // namespace navello
