// Form1, the installer wizard: six pages from welcome to the copy and its end.
#pragma once

#include "install/core/copyrun.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace navello {

class Dialogs;

class InstallerWindow : public QWidget {
    Q_OBJECT
public:
    InstallerWindow(Dialogs& dialogs, InstallPlaces places, QWidget* parent = nullptr);

    int page() const { return page_; }
    const InstallPlaces& places() const { return places_; }
    QGroupBox* frame() const { return frame1_; }
    QPlainTextEdit* guideText() const { return guide_; }
    QLabel* pagesLabel() const { return pages_; }
    QLineEdit* directoryBox() const { return directory_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* quitButton() const { return quit_; }
    QPushButton* browseButton() const { return browse_; }
    QLabel* picture(int index) const { return pictures_[size_t(index)]; }

Q_SIGNALS:
    // "参照": the directory chooser in the page's mode, on the text of the box.
    void directoryChooserRequested(bool installMode, const QString& current);
    // The copy listed skipped files: the skipped-files window shows the text.
    void skippedFilesToShow(const QString& text);
    // The installer has to end: 0 after Quit, 1 when a missing file ended it.
    void finished(int exitCode);

public Q_SLOTS:
    // The directory chooser's OK: the directory of the page's mode, and the box.
    void directoryChosen(bool installMode, const QString& dir);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(int page);
    void nextPage();
    void runCopy();
    void storeInstallDir(const QString& dir);
    void layoutFrame();

    Dialogs& dialogs_;
    InstallPlaces places_;
    int page_ = 1;
    int notInstalled_ = 0;  // files the copy run could not install
    QString installerStamp_, programStamp_;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    std::array<QLabel*, 6> pictures_{};
    QLabel* image2_ = nullptr;
    QPlainTextEdit* guide_ = nullptr;
    QLabel* pages_ = nullptr;
    QLineEdit* directory_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* quit_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

}  // namespace navello
