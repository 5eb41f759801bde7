/*
 * Defines the process's options record, the formula evaluator's debug switch and the refused-word
 * list, each registered as shared state so that ResetSharedState restores it. ApplyDefaultOptions
 * fills the record from the descriptor table. InitTextDefaults sets the text conventions and
 * upper-cases the words. IsPlayerIdAllowed tests an upper-cased text against them.
 */
#include "base/Options.h"

#include "base/AsciiText.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/OptionsTable.h"

namespace qv {

tOptionsSet Options;
// The start value saved here is the record as its member initialisers leave it (zeros and empty
// texts), not the descriptor defaults that ApplyDefaultOptions writes.
QV_SHARED(Options);
uint8_t debugShowMathModuleErrors = 0;
QV_SHARED(debugShowMathModuleErrors);

// Offensive words refused in a player's identification text. Matched as
// substrings, so short words that hide inside ordinary names are left out.
std::array<std::string, ForbiddenWordCount> ForbiddenWords = {
    "fuck",         "fucker",     "fucking",     "fuckoff",     "fuckface",   "fuckwit",    "fuckhead",
    "motherfucker", "dumbfuck",   "clusterfuck", "buttfuck",    "skullfuck",  "fistfuck",   "phuck",
    "f4ck",         "fcuk",       "shit",        "sh1t",        "shite",      "bullshit",   "horseshit",
    "dipshit",      "shithead",   "shitface",    "shitbag",     "shitstain",  "shitlord",   "gobshite",
    "bitch",        "b1tch",      "biatch",      "sonofabitch", "bastard",    "asshole",    "arsehole",
    "a55hole",      "dumbass",    "jackass",     "smartass",    "fatass",     "assclown",   "asswipe",
    "asshat",       "assmunch",   "kissmyass",   "arsewipe",    "cunt",       "dickhead",   "dickface",
    "dickwad",      "cocksucker", "cockface",    "cocknose",    "pussy",      "twat",       "twatwaffle",
    "wanker",       "wankstain",  "titwank",     "jerkoff",     "bollocks",   "slut",       "wh0re",
    "whore",        "skank",      "slapper",     "douchebag",   "douche",     "goddamn",    "goddammit",
    "retard",       "tosser",     "knobhead",    "knobend",     "knobjockey", "bellend",    "cumshot",
    "cumslut",      "cumbucket",  "jizz",        "blowjob",     "handjob",    "rimjob",     "dildo",
    "buttplug",     "porn",       "p0rn",        "pr0n",        "penis",      "vagina",     "testicle",
    "scrotum",      "ballsack",   "nutsack",     "titties",     "boobs",      "butthole",   "piss",
    "shagger",      "nonce",      "paedo",       "pedophile",   "paedophile", "molester",   "incest",
    "bestiality",   "necrophile", "heilhitler",  "siegheil",    "hitler",     "kkk",        "nigger",
    "nigga",        "faggot",     "smegma",      "felch",       "queef",      "circlejerk", "bukkake",
    "gangbang",     "deepthroat", "masturbat",   "orgasm",      "nympho",     "scumbag",    "cuckold",
    "cvnt",         "biotch",
};
// Registered with the spellings as written, so a reset undoes the upper-casing done by
// InitTextDefaults.
QV_SHARED(ForbiddenWords);

void ApplyDefaultOptions() {
  // Descriptors of kind Kept are left untouched, so the main window position, the executable name,
  // the last path and the two text conventions keep their values.
  for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(Options, d);
  SetEnglishCaptions();
  DebugLog("default preferences applied");
}

void InitTextDefaults() {
  Options.TimeDecimalSeparator = ',';
  Options.DateOrder = 0;
  // Upper-cases in place; IsPlayerIdAllowed does not depend on this having run.
  for (std::string& word : ForbiddenWords) word = UpperAscii(word);
}

bool IsPlayerIdAllowed(std::string_view text) {
  const std::string upper = UpperAscii(text);
  // The words are upper-cased again here so that the test holds even before
  // InitTextDefaults has run.
  for (const std::string& word : ForbiddenWords)
    if (!word.empty() && upper.find(UpperAscii(word)) != std::string::npos) return false;
  return true;
}

}  // namespace qv
