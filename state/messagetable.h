// The numbered message texts, captions and route-file keywords of the program.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace navello {

// The numbers of the entries the code names, so that no bare number stands
// for a text.
namespace msg {
inline constexpr int kProgramCaption = 4;
inline constexpr int kProgramAndPlatform = 5;
inline constexpr int kVersionLine = 6;
inline constexpr int kCopyright = 7;
inline constexpr int kWebAddress = 9;
inline constexpr int kMailAddress = 10;
inline constexpr int kChartPathWrong = 13;
inline constexpr int kBoardImageWrong = 14;
inline constexpr int kBoardDrawnPlain = 15;
inline constexpr int kTitleImageWrong = 16;
inline constexpr int kViewerPathWrong = 17;
inline constexpr int kSetViewerNow = 18;
inline constexpr int kPortCannotPass = 50;
inline constexpr int kLocationCannotCall = 51;
inline constexpr int kPointCodeResets = 52;
inline constexpr int kCannotBeSetHere = 53;
inline constexpr int kNotForThisRouteCode = 54;
inline constexpr int kDayTimeWrong = 55;
inline constexpr int kWholeNumberWanted = 56;
inline constexpr int kRowNotEditable = 58;
inline constexpr int kRouteCodeResetsBoarding = 59;
inline constexpr int kTypeIntoTheBox = 62;
inline constexpr int kChangeShipsByRows = 63;
inline constexpr int kUseTheBrowseButton = 64;
inline constexpr int kDateForm = 65;
inline constexpr int kTimeForm = 66;
inline constexpr int kLastRecordStays = 67;
inline constexpr int kChooseFromTheFileList = 68;
inline constexpr int kTimetableEntryPrefix = 92;
inline constexpr int kCornerLeftUp = 96;
inline constexpr int kCornerLeftDown = 97;
inline constexpr int kCornerRightUp = 98;
inline constexpr int kCornerRightDown = 99;
inline constexpr int kStartTime = 143;
inline constexpr int kGoalTime = 144;
inline constexpr int kAutoEditOn = 151;
inline constexpr int kHasArrived = 161;
inline constexpr int kIsMoored = 162;
inline constexpr int kIsBoarding = 163;
inline constexpr int kSoon = 164;
inline constexpr int kIsLeavingFor = 165;
}  // namespace msg

// Filled once at start and never changed. Entries that are not listed are
// empty. The keywords among them (timetable modes, colour codes, board
// corners) belong to the route data file vocabulary and are compared with
// file values, so they must stay exactly as they are.
class MessageTable {
public:
    MessageTable();

    // The text of entry n; empty for an unlisted or out-of-range number.
    const QString& text(int n) const;
    const QString& operator[](int n) const { return text(n); }

    static constexpr int kSize = 202;

    // The timetable mode keywords: "DAILY", the weekdays and "MOD2_0".."MOD7_6".
    QStringList modeKeywords() const;

    // Lines of the program version box that are ours to word.
    static QString creditLine();

private:
    void set(int n, const QString& text);
    void setMonitorTexts();
    void setEditorTexts();
    void setKeywords();

    QVector<QString> texts_;
};

}  // namespace navello
