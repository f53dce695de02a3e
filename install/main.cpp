// The NAVELLO installer. The wizard pages and the copying of the distribution
// set are built on this entry point; until then it says so and ends.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMessageBox::information(
        nullptr, QStringLiteral("NAVELLO セットアップ"),
        QStringLiteral("このセットアッププログラムはまだ用意されていません。\n"
                       "ビルドしたディレクトリからそのまま navello を起動してください。"));
    return 1;
}
