#pragma once
// The options record: every preference, the save rules, the local high-score
// texts, the saved window positions and the program folder.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

struct tOptionsSet {
  uint8_t cbIRCColor1 = 0;
  uint8_t cbIRCColor2 = 0;
  uint8_t doIRCtype = 0;
  bool cbBlastedCopyTemplate = false;
  bool cbFinishedCopyTemplate = false;
  bool cbCountersExcludeList = false;
  std::string mCntExcludeList;
  bool ShowIDText = false;
  std::string UserIDText;
  bool doHistoryLog = false;
  std::string ReplayName;
  std::string BegName;
  std::string IntName;
  std::string ExpName;
  std::string ReplayFileName;
  uint8_t CountryNumber = 0;
  char TimeDecimalSeparator = 0;
  uint8_t DateOrder = 0;
  uint8_t doStartUpMode = 0;
  uint8_t skinNumber = 0;
  uint8_t skinTimerNumber = 0;
  bool doMarks = false;
  bool doShowTenths = false;
  bool doTimer = false;
  bool doShowCounters = false;
  bool doBoardClearance = false;
  bool doClearanceOnMiddleBtn = false;
  bool doClearanceOnLeftBtn = false;
  bool doFillFlags = false;
  bool doShowEquals = false;
  bool doShowCountersTitle = false;
  bool doShowCntGreenBorder = false;
  uint8_t seClearanceCompl = 0;
  // The thirteen aid options.
  bool doDisableTimer = false;
  bool doZeroTimer0 = false;
  bool doAutoFlag = false;
  bool doDisableGroupOpen = false;
  bool doDisableRightClicks = false;
  bool doInfiniteLives = false;
  bool doShowProbabilities = false;
  bool doShowMinesPos = false;
  bool doShow3BVAfterGameStart = false;
  bool doMustHave7 = false;
  bool doMustHave8 = false;
  bool doApprox3BV = false;
  bool doApprox3BV2 = false;
  uint16_t se3BVValue = 0;
  uint16_t se3BVValue2 = 0;
  uint8_t seAttemptsValue = 0;
  bool doHighPriority = false;
  bool doEnableBossKey = false;
  bool doClipCursor = false;
  bool doBitBlt = false;
  bool doAlwaysOnTop = false;
  bool doProhibitMultInstances = false;
  bool doSeekPlugins = false;
  std::string langFileName;
  bool doCond1 = false;
  std::string Rule1;
  std::string fName1;
  bool doCond2 = false;
  std::string Rule2;
  std::string fName2;
  bool doCond3 = false;
  std::string Rule3;
  std::string fName3;
  bool doBlockChat = false;
  std::string LastPath;
  std::string ExeName;
  std::string hsBegTime;
  std::string hsBeg3bvs;
  std::string hsBegName;
  std::string hsBegJump;
  std::string hsIntTime;
  std::string hsInt3bvs;
  std::string hsIntName;
  std::string hsIntJump;
  std::string hsExpTime;
  std::string hsExp3bvs;
  std::string hsExpName;
  std::string hsExpJump;
  int32_t posMainX = 0;
  int32_t posMainY = 0;
  int32_t posCountersX = 0;
  int32_t posCountersY = 0;
  int32_t posProgressBarX = 0;
  int32_t posProgressBarY = 0;
  int32_t posHistX = 0;
  int32_t posHistY = 0;
  int32_t posHistW = 0;
  int32_t posHistH = 0;
  uint8_t widthCr1 = 0;
  uint8_t widthCr2 = 0;
  bool ShowMousePath = false;
  bool ShowDownState = false;
  bool ShowLeftCl = false;
  bool ShowRightCl = false;
  bool ShowDoubleCl = false;
  bool DarkenBoard = false;
  bool mpShowCells = false;
  uint8_t mPathColor = 0;
  uint8_t mpLColor = 0;
  uint8_t mpRColor = 0;
  uint8_t mpDColor = 0;

  bool operator==(const tOptionsSet&) const = default;
};

// The one options record of the process.
extern tOptionsSet Options;

// The formula evaluator's debug switch, stored in the configuration file beside the record.
extern uint8_t debugShowMathModuleErrors;

// Gives every field its default, except the main window position, the
// program folder, the executable name and the two text conventions (and the
// formula evaluator's debug switch, which is not in the record). Resets the
// captions to English and logs "default preferences applied". Writes no file
// and touches no window.
void ApplyDefaultOptions();

// Start-up text conventions: comma as decimal separator, day before month,
// and the refused words in upper case.
void InitTextDefaults();

// Words a player identification text must not contain (upper case after
// InitTextDefaults).
constexpr size_t ForbiddenWordCount = 128;
extern std::array<std::string, ForbiddenWordCount> ForbiddenWords;

// False when the text, in upper case (ASCII letters only), contains any of
// the forbidden words; true otherwise, also for the empty text.
bool IsPlayerIdAllowed(std::string_view text);

}  // namespace qv
