// Form3: the skip list in a read-only box that follows the window's size.
#include "install/skippedfiles.h"

#include "platform/core/twips.h"
#include "platform/placement.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

namespace navello {

SkippedFilesWindow::SkippedFilesWindow(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("NAVELLO INSTALL PROGAM"));
    setAttribute(Qt::WA_DeleteOnClose);
    information_ = new QPlainTextEdit(this);
    information_->setObjectName(QStringLiteral("Information"));
    information_->setReadOnly(true);
    information_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The list's columns line up in a fixed-pitch font.
    information_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    information_->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OK"));
    ok_->resize(twipsToPixels(QSize(1215, 375)));
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);
    resize(twipsToPixels(QSize(9000, 5400)));
    centreOnScreen(*this, size());
}

void SkippedFilesWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize client = pixelsToTwips(size());
    const int buttonHeight = pixelsToTwips(ok_->height());
    const QRect box(200, 200, client.width() - 400, client.height() - (buttonHeight + 600));
    information_->setGeometry(twipsToPixels(box));
    const QRect placed = information_->geometry();
    ok_->move(placed.left() + (placed.width() - ok_->width()) / 2,
              placed.bottom() + 1 + twipsToPixels(200));
}

}  // namespace navello
