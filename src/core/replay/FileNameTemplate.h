#pragma once
// File-name templates ("<mode>_<time>_3BV=<3bv>_3BVs=<3bv/s>_<name>") and the
// one rule that turns a name into a free file: every saver goes through here,
// so no name built from user text can leave its folder or overwrite a file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The longest file component ExpandFileNameTemplate returns: room is left
// for the "#" prefix, "_(NNN)", a prefix such as "HI-SCORE " and an extension
// within the 255 bytes of one name.
constexpr size_t kMaxTemplateNameBytes = 200;
constexpr size_t kMaxNameComponentBytes = 255;

// The template with its placeholders replaced (case-insensitive) from the
// game just played, the options' names and the local time (LocalNow is
// refilled once), then made safe as a file name. The result holds at most one
// backslash, which separates a sub-folder from the file name; that folder is
// created under baseFolder (nothing is created when baseFolder is empty).
// The result is never empty, never names "." or "..", and holds no slash
// and no control character.
std::string ExpandFileNameTemplate(std::string_view tmpl, const std::filesystem::path& baseFolder);
// The same with the program folder (Options.LastPath) as base folder.
std::string ExpandFileNameTemplate(std::string_view tmpl);

// The text of "<3BV/S>": solved / (seconds - 1 + hundredths / 100), in its
// shortest decimal form with a comma, cut after the second decimal; "0,00"
// when the board's 3BV or the time is 0.
std::string TemplateRateText(uint16_t solved3BV, uint16_t board3BV, uint16_t seconds, uint8_t hundredths);

// The path of the first free file for an expanded name: folder / [sub-folder /]
// ["#" when incomplete] + prefix + name + extension, or with "_(001)" ..
// "_(998)" before the extension when that is taken. The name may hold the one
// backslash of an expanded template. nullopt when every number is taken. The
// name is made safe again and cut (at a character boundary) so that the file
// component fits 255 bytes.
std::optional<std::filesystem::path> UniqueFileName(const std::filesystem::path& folder,
                                                    std::string_view baseName, std::string_view extension,
                                                    bool incomplete, std::string_view prefix = {});

}  // namespace qv
