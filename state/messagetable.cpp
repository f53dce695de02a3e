// The message table's texts. A carriage return inside a text is a line break.
#include "state/messagetable.h"

#include <QStringList>

namespace navello {
namespace {

// Fills a fixed table of numbered texts and hands them out by number. The constructor sizes the
// table and then runs three fillers, which write separate ranges: 1 to 18, 50 to 92 and 96 to 201.
// Longer messages are joined from pieces by lines(), while the regular keyword series are
// generated by loops whose order decides the numbers. Reading goes through text(), which answers
// an out-of-range number with an empty string, and modeKeywords() collects the timetable modes
// from their two number ranges.
QString lines(std::initializer_list<const char16_t*> pieces) {
    QString out;
    for (const char16_t* piece : pieces) {
        // Pieces are joined with nothing between them, so each line break has to be passed as its
        // own kCr or written inside a piece. fromUtf16 without a length reads up to the
        // terminating zero.
        out += QString::fromUtf16(piece);
    }
    return out;
}

constexpr const char16_t* kCr = u"\r";

}  // namespace

// This text has no number in the table, so text() cannot return it.
QString MessageTable::creditLine() {
    return QStringLiteral("Program and Design: QUOLMARA NAVELLO Development Team");
}

// The table gets its full size before the fillers run, because set() assigns to existing entries
// and does not grow the vector. Entries that no filler touches stay empty.
MessageTable::MessageTable() : texts_(kSize) {
    setMonitorTexts();
    setEditorTexts();
    setKeywords();
}

// The number is not checked here, unlike in text(): n must lie in 0 to kSize - 1. A new entry
// beyond 201 needs a larger kSize first.
void MessageTable::set(int n, const QString& text) {
    texts_[n] = text;
}

// The monitor's texts, captions and messages.
void MessageTable::setMonitorTexts() {
    set(1, QStringLiteral("この航路には下記の船舶が就航しています。詳細情報を見るには船名をクリック"
                          "してください。"));
    set(2, QStringLiteral("なし"));
    set(4, QStringLiteral("NAVELLO Ver.1.21"));
    set(5, QStringLiteral("NAVELLO Ver.1.21 for Windows"));
    set(6, QStringLiteral("for Windows Version 1.21"));
    set(7, QStringLiteral("Copyright (C) 1997-2026 QUOLMARA. All rights reserved."));
    set(9, QStringLiteral("Web: https://www.quolmara.example/navello/"));
    set(10, QStringLiteral("Mail: navello-support@quolmara.example"));
    set(11, lines({u"この航路に関する情報は記録されていません。この航路に関する情報は付属のエディタ"
                   u"から書き込むことはできません。",
                   kCr,
                   u"　この情報はQUOLMARAから正規に入手した航路ファイルにのみ含まれています。詳しく"
                   u"はQUOLMARAまでお問い合わせ下さい。",
                   kCr, kCr, u"　QUOLMARA NAVELLO サポート窓口", kCr,
                   u"　ホームページ：https://www.quolmara.example/navello/", kCr,
                   u"　電子メール：navello-support@quolmara.example"}));
    set(12, QStringLiteral("- INFORMATION IS NOT ACTIVE -"));
    set(13,
        lines({u"「航路ﾌｧｲﾙ」で設定されている「マップパス」が正しくないため地図が表示できません。",
               kCr, kCr,
               u"地図を表示するためには「ファイル」メニューから「航路ﾌｧｲﾙの編集」を選んで「航路ﾌｧｲﾙ"
               u"」を「編集モード」で開き」「マップファイルパス」を正しく設定し直してください。",
               kCr, kCr,
               u"地図なしでこのまま開く場合は「OK」を最初の画面に戻るには「ｷｬﾝｾﾙ」をクリックして下"
               u"さい",
               kCr, kCr, u"現在設定されている「マップパス」", kCr}));
    set(14, lines({u"航路情報案内板のイメージファイルのパス(INFOBOADIMAGE)"
                   u"が正しくありません。もう一度インストールし直すか、 navello.ini "
                   u"に記録されている INFOBOAD のパスの設定を確認して下さい。",
                   kCr, kCr, u"現在設定されている INFOBOADIMAGEパス：", kCr}));
    set(15, QStringLiteral("「OK」をクリックすると航路情報案内板は画面上に直接表示されます。"));
    set(16, lines({u"タイトルバックのイメージファイルのパス(FIRSTIMAGE)"
                   u"が正しくありません。もう一度インストールし直すか、 navello.ini "
                   u"に記録されている FIRSTIMAGE のパスの設定を確認して下さい。",
                   kCr, kCr, u"現在設定されている FIRSTIMAGEパス：", kCr}));
    set(17, lines({u"HTMLブラウザのパスが正しくありません。HTMLヘルプを表示するにはHTMLブラウザのパ"
                   u"スを正しく設定しなおす必要があります。",
                   kCr, kCr, u"指定されているHTMLブラウザプログラムパス：", kCr}));
    set(18, QStringLiteral("今すぐ設定しなおしますか？"));
}

// The route editor's messages and captions.
void MessageTable::setEditorTexts() {
    set(50, lines({u" 地点コード＜P＞（港）に対して＜AP＞（通過）を選択することはできません。", kCr,
                   u" ＜IO＞（入港/出港）か＜IAO＞（入港/乗船/出港）を選んでください。"}));
    set(51, lines({u" 地点コード＜L＞（地点）に対して＜IAO＞（入港/乗船/"
                   u"出港）を指定することはできません。",
                   kCr, u" ＜AP＞（通過）か＜IO＞（入港/出港）を選んでください。"}));
    set(52, lines({u" この地点コードに更新すると、設定済みのルートコードやその他の情報がすべてリセ"
                   u"ットされます。よろしいですか？",
                   kCr,
                   u" このメッセージは＜AP＞のルートコードが設定されているときに＜P＞の地点コードを"
                   u"選択したり＜IAO＞のルートコードが指定されているときに＜L＞の地点コードを選択し"
                   u"たりしたときに表示されます。"}));
    set(53, QStringLiteral("設定不可能領域です。"));
    set(54, lines({u" 設定不可領域です。この部分に設定を行いたいときはルートコードを変更してくださ"
                   u"い。このメッセージは以下の時に表示されます。",
                   kCr, kCr,
                   u"ルートコードが＜AP＞の時に＜通過時刻B＞や＜通過時刻C＞を設定しようとしたとき",
                   kCr, u"ルートコードが＜IO＞, の時に＜通過時刻C＞を設定しようとしたとき"}));
    set(55, QStringLiteral("日数と時刻の指定が間違っています。正しく設定し直してください。"));
    set(56, QStringLiteral("整数値を半角で入力してください。"));
    set(58, QStringLiteral("この行は編集できません。"));
    set(59, lines({u" このルートコード＜IO＞（入港/"
                   u"出航）に更新すると、設定済みの乗船開始時刻に関する情報はリセットされます。よろ"
                   u"しいですか？",
                   kCr,
                   u" このメッセージは＜IAO＞のルートコードを＜IO＞に更新しようとしたときに表示され"
                   u"ます。"}));
    set(60,
        lines({u"-179～179までの数値を半角で入力してください。", kCr,
               u"北緯,東経はプラスの値を、南緯,西経はマイナスの値をそれぞれ入力してください。"}));
    set(61,
        lines({u"-89～89までの数値を半角で入力してください。", kCr,
               u"北緯,東経はプラスの値を、南緯,西経はマイナスの値をそれぞれ入力してください。"}));
    set(62, QStringLiteral("右のテキストボックスに直接入力することによって変更できます。"));
    set(63, lines({u"変更したいときは左のリストボックスから「船舶情報」を選択し、", kCr,
                   u"「編集」メニューの「行挿入」、もしくは「行削除」で変更してください。"}));
    set(64, QStringLiteral("変更したいときは右の「参照」ボタンをクリックしてください。"));
    set(65, lines({u"下記のような日付形式で入力してください。", kCr, u"例－97/10/01,10/01"}));
    set(66, lines({u"下記のような時刻形式で入力してください。", kCr, u"例－08:40,20:40"}));
    set(67, QStringLiteral("これ以上データを削除することはできません。"));
    set(68, QStringLiteral("右のﾌｧｲﾙﾘｽﾄからﾌｧｲﾙを指定してください。"));
    set(70, QStringLiteral("DAILY"));
    set(80, QStringLiteral("入港時刻変更"));
    set(81, QStringLiteral("乗船開始時刻変更"));
    set(82, QStringLiteral("出港時刻変更"));
    set(83, QStringLiteral("備考内容変更"));
    set(85, QStringLiteral("航路情報"));
    set(86, QStringLiteral("乗入港情報"));
    set(87, QStringLiteral("地点情報"));
    set(88, QStringLiteral("航路図情報"));
    set(89, QStringLiteral("船舶情報"));
    set(90, QStringLiteral("沿岸情報"));
    set(91, QStringLiteral("会社情報"));
    set(92, QStringLiteral("ｽｹｼﾞｭｰﾙ情報－"));
}

// The keywords of the route file's vocabulary, compared with file values.
void MessageTable::setKeywords() {
    // Information board corners.
    set(96, QStringLiteral("LEFTUP"));
    set(97, QStringLiteral("LEFTDOWN"));
    set(98, QStringLiteral("RIGHTUP"));
    set(99, QStringLiteral("RIGHTDOWN"));

    // Timetable modes.
    set(100, QStringLiteral("DAILY"));
    const char* weekdays[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    // Monday is 101 and Sunday 107. Entries 108 and 109 stay empty, which modeKeywords() has to
    // step over.
    for (int d = 0; d < 7; ++d) {
        set(101 + d, QString::fromLatin1(weekdays[d]));
    }
    // Each cycle of length c adds c entries, with remainders 0 to c - 1. Cycle 2 takes 110 and
    // 111, cycle 3 takes 112 to 114, and cycle 5 starts at 110 + 2 + 3 + 4 = 119. The 27 entries
    // end at 136, the upper bound used in modeKeywords(), so a longer cycle would need that bound
    // moved too.
    int n = 110;
    for (int cycle = 2; cycle <= 7; ++cycle) {
        for (int rest = 0; rest < cycle; ++rest) {
            set(n++, QStringLiteral("MOD%1_%2").arg(cycle).arg(rest));
        }
    }

    set(141, QStringLiteral("VALUE"));
    set(142, QStringLiteral("UNVALUE"));
    set(143, QStringLiteral("START TIME"));
    set(144, QStringLiteral("GOAL TIME"));
    set(145, QStringLiteral("Yes"));
    set(146, QStringLiteral("No"));
    set(151, QStringLiteral("XY>EN"));

    // Ship status phrases.
    set(161, QStringLiteral("に到着しました"));
    set(162, QStringLiteral("に停泊中です"));
    set(163, QStringLiteral("にて乗船開始中です"));
    set(164, QStringLiteral("まもなく"));
    set(165, QStringLiteral("に向けて出港します"));

    // Label colour pairs (background/foreground); note "BLE" for a blue background.
    const char* backgrounds[] = {"CLR", "BLK", "WHT", "RED", "BLE", "YLW"};
    // Blue is spelled "BLU" here but "BLE" among the backgrounds, so the two lists cannot be
    // merged.
    const char* foregrounds[] = {"BLK", "WHT", "RED", "BLU", "YLW"};
    // The foreground changes fastest, giving 166 + 5 * background + foreground. Blue on blue is
    // 166 + 5 * 4 + 3 = 189, "BLE/BLU". The 30 pairs end at 195, just below the single codes;
    // swapping the loops or reordering a list would renumber them.
    n = 166;
    for (const char* bk : backgrounds) {
        for (const char* fr : foregrounds) {
            set(n++, QString::fromLatin1(bk) + QLatin1Char('/') + QString::fromLatin1(fr));
        }
    }

    // Single colour codes.
    const char* colours[] = {"BLK", "WHT", "RED", "BLU", "YLW", "CLR"};
    // These six fill 196 to 201, the last slots of the table. CLR comes last here although it is
    // first among the backgrounds, so a position in one list does not fit the other.
    for (int c = 0; c < 6; ++c) {
        set(196 + c, QString::fromLatin1(colours[c]));
    }
}

// The result is a new list in table order: "DAILY", seven weekdays, then 27 cycle modes, 35 in
// all.
QStringList MessageTable::modeKeywords() const {
    QStringList modes;
    for (int n = 100; n <= 136; ++n) {
        // Leaves out 108 and 109, which would otherwise put two empty strings among the modes.
        if (n < 108 || n >= 110) {
            modes.append(texts_[n]);
        }
    }
    return modes;
}

const QString& MessageTable::text(int n) const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call; a temporary would leave the caller with a dangling reference.
    static const QString empty;
    // Covers both ends: -1 and 202 give the empty text, while 201 is the last real entry.
    if (n < 0 || n >= texts_.size()) {
        return empty;
    }
    return texts_[n];
}

}  // namespace navello
