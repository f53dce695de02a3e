// Form3, the list of files the installer did not copy because the installed ones are as new.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace navello {

class SkippedFilesWindow : public QWidget {
    Q_OBJECT
public:
    explicit SkippedFilesWindow(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* information() const { return information_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* information_;
    QPushButton* ok_;
};

}  // namespace navello
