#pragma once
// Texts that come from files, replays, language files or the player are
// shown exactly as they are: never read as rich text, so a name such as
// "<h1>BIG</h1>" shows its brackets instead of a heading.
//
// The guard does this for the whole application: every label is made plain
// when it is first shown (message boxes and input dialogs included), and a
// tool tip is shown escaped. A label that is meant to hold rich text sets the
// property kRichTextProperty to true.

class QLabel;

namespace qv {

inline constexpr const char* kRichTextProperty = "qvRichText";

// Installs the guard on the application once; later calls do nothing.
void InstallPlainTextGuard();

// Makes one label plain at once (before the guard would reach it).
void MakePlain(QLabel* label);

}  // namespace qv
