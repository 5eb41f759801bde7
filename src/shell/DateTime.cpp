/*
 * Stores the local clock's current reading in LocalNow and passes info texts on to the installed
 * main view.
 */
#include "shell/DateTime.h"

#include "shell/MainView.h"

namespace qv {

TSystemTime LocalNow;

void NowLocalTime() { LocalNow = LocalClock().Now(); }

void ShowInfo(const std::string& text) { MainView().ShowInfo(text); }

}  // namespace qv
