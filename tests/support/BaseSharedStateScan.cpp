#include "support/BaseSharedStateScan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "base/FData.h"

namespace qv::test {
namespace {

// A variable of this program at a known place, to learn where the program
// was loaded.
int g_loadAnchor = 0;
constexpr std::string_view kLoadAnchor = "qv::test::(anonymous namespace)::g_loadAnchor";

struct TSymbol {
  std::string name;
  uintptr_t value = 0;
  uintptr_t size = 0;
  std::string section;
  std::string declaredIn;  // the file of its declaration, from the debug information; "" when unknown
};

// The fields of one line of "nm -f sysv": name|value|class|type|size|line|section.
std::vector<std::string> SysvFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar = line.find('|'); bar != std::string::npos; bar = line.find('|', start)) {
    fields.push_back(line.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(line.substr(start));
  for (std::string& f : fields) {
    while (!f.empty() && std::isspace(static_cast<unsigned char>(f.back()))) f.pop_back();
    while (!f.empty() && std::isspace(static_cast<unsigned char>(f.front()))) f.erase(0, 1);
  }
  return fields;
}

std::string WithoutAbiTags(std::string name) {
  for (size_t tag = name.find("[abi:"); tag != std::string::npos; tag = name.find("[abi:", tag))
    name.erase(tag, name.find(']', tag) + 1 - tag);
  return name;
}

uintptr_t Hex(const std::string& text) {
  return text.empty() ? 0 : static_cast<uintptr_t>(std::stoull(text, nullptr, 16));
}

// The file of a "file:line" place that nm read from the debug information.
std::string FileOfPlace(std::string_view place) {
  const size_t colon = place.rfind(':');
  return std::string(colon == std::string_view::npos ? place : place.substr(0, colon));
}

// The defined symbols of an object, library or program, with their sections
// and, when asked (it takes longer), the files they are declared in.
std::vector<TSymbol> DefinedSymbols(const std::string& file, bool withPlaces) {
  std::vector<TSymbol> symbols;
  const std::string options = withPlaces ? "-C -l" : "-C";
  FILE* nm = popen(("nm " + options + " -f sysv --defined-only '" + file + "' 2>/dev/null").c_str(), "r");
  if (nm == nullptr) return symbols;
  char line[8192];
  while (fgets(line, sizeof line, nm) != nullptr) {
    std::vector<std::string> f = SysvFields(line);
    if (f.size() != 7 || f[1].empty() || !std::isxdigit(static_cast<unsigned char>(f[1][0]))) continue;
    // With -l the section is followed by a tab and the place of the declaration.
    const size_t tab = f[6].find('\t');
    const std::string place = tab == std::string::npos ? std::string() : f[6].substr(tab + 1);
    if (tab != std::string::npos) f[6].erase(tab);
    symbols.push_back({WithoutAbiTags(f[0]), Hex(f[1]), Hex(f[4]), f[6], FileOfPlace(place)});
  }
  pclose(nm);
  return symbols;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Sections of objects (one per variable: ".bss.<name>") and of the program.
bool WritableSection(std::string_view s) {
  return (StartsWith(s, ".data") || StartsWith(s, ".bss")) && !StartsWith(s, ".data.rel.ro");
}
bool ThreadLocalSection(std::string_view s) {
  return StartsWith(s, ".tdata") || StartsWith(s, ".tbss");
}

// Variables the compiler and the sanitizers make in our objects, under names
// reserved to them: the guards of function statics and the temporaries bound
// to a variable's references (both follow their variable), the personality
// routine's reference and the sanitizers' bookkeeping.
bool MadeByTheCompiler(std::string_view name) {
  for (std::string_view prefix : {"guard variable for ", "reference temporary #", "_ZGR", "DW.ref.", "__asan",
                                  "___asan", "__odr_asan", "__ubsan", "__sancov"})
    if (StartsWith(name, prefix)) return true;
  return false;
}

// Whether a file is one of ours: in the source tree or the build tree (the
// generated sources). Each file is looked up once.
bool OurFile(const std::string& file) {
  static const std::filesystem::path source = std::filesystem::weakly_canonical(QV_SOURCE_DIR);
  static const std::filesystem::path build = std::filesystem::weakly_canonical(QV_BUILD_DIR);
  static std::map<std::string, bool> known;
  const auto found = known.find(file);
  if (found != known.end()) return found->second;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::weakly_canonical(file, ec);
  const auto inside = [&](const std::filesystem::path& folder) {
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
  };
  return known[file] = !ec && (inside(source) || inside(build));
}

// Whether a library we build on (the standard library, Qt) made the variable
// in our objects, as an instantiation of its templates: its declaration is in
// that library's headers. A variable whose declaration is not known counts
// as ours.
bool DeclaredByALibrary(const TSymbol& s) {
  return !s.declaredIn.empty() && !OurFile(s.declaredIn);
}

// The flags that QV_SHARED and its siblings define to register a variable.
bool Registration(std::string_view name) {
  const size_t colon = name.rfind("::");
  return StartsWith(colon == std::string_view::npos ? name : name.substr(colon + 2), "qvShared_");
}

// Whether some registered entry holds the byte at address.
bool Registered(uintptr_t address) {
  for (const TSharedEntry& e : SharedEntries()) {
    const auto start = reinterpret_cast<uintptr_t>(e.address);
    if (e.address != nullptr && address >= start && address < start + e.size) return true;
  }
  return false;
}

// The libraries' own variables by name, and where each is declared. A name
// that a library we build on declares in one object and our code in another
// is ours.
std::map<std::string, TSymbol> VariablesOf(const std::string& libraries) {
  std::map<std::string, TSymbol> names;
  std::set<std::string> ofOurs;
  size_t start = 0;
  while (start <= libraries.size()) {
    size_t end = libraries.find(':', start);
    if (end == std::string::npos) end = libraries.size();
    for (const TSymbol& s : DefinedSymbols(libraries.substr(start, end - start), true)) {
      if (!(ThreadLocalSection(s.section) || WritableSection(s.section)) || MadeByTheCompiler(s.name) ||
          Registration(s.name))
        continue;
      if (!DeclaredByALibrary(s)) ofOurs.insert(s.name);
      names.emplace(s.name, s);
    }
    start = end + 1;
  }
  std::erase_if(names, [&](const auto& entry) { return !ofOurs.count(entry.first); });
  return names;
}

// The default object of a seam (TSeam::FallbackObject in base/Seams.h) that
// holds nothing but its table of virtual functions: the seam's reset leaves
// it as it was, and there is nothing in it to keep. One that holds data is
// state like any other.
bool StatelessSeamFallback(const TSymbol& s) {
  static const std::filesystem::path seams =
      std::filesystem::weakly_canonical(std::filesystem::path(QV_SOURCE_DIR) / "src/core/base/Seams.h");
  std::error_code ec;
  return !s.declaredIn.empty() && std::filesystem::weakly_canonical(s.declaredIn, ec) == seams &&
         s.size <= sizeof(void*);
}

}  // namespace

std::vector<TLibraryVariable> LibraryVariables(const std::string& libraries) {
  const std::map<std::string, TSymbol> ofLibraries = VariablesOf(libraries);
  const std::vector<TSymbol> program =
      DefinedSymbols(std::filesystem::read_symlink("/proc/self/exe").string(), false);
  uintptr_t bias = 0;
  for (const TSymbol& s : program)
    if (s.name == kLoadAnchor) bias = reinterpret_cast<uintptr_t>(&g_loadAnchor) - s.value;
  std::vector<TLibraryVariable> found;
  for (const TSymbol& s : program) {
    const auto library = ofLibraries.find(s.name);
    if (library == ofLibraries.end() || StatelessSeamFallback(library->second)) continue;
    if (ThreadLocalSection(library->second.section))
      found.push_back({s.name, true, false});
    else if (WritableSection(s.section) && bias != 0)
      found.push_back({s.name, false, Registered(s.value + bias)});
  }
  return found;
}

std::vector<std::string> StrayVariables(const std::vector<TLibraryVariable>& variables,
                                        bool (*isNotState)(const std::string& name)) {
  std::vector<std::string> stray;
  for (const TLibraryVariable& v : variables)
    if (!v.registered && !isNotState(v.name))
      stray.push_back(v.threadLocal ? v.name + " (thread_local)" : v.name);
  return stray;
}

std::vector<std::string> NamesGone(const std::vector<TLibraryVariable>& variables,
                                   const std::set<std::string>& listed) {
  std::set<std::string> found;
  for (const TLibraryVariable& v : variables) found.insert(v.name);
  std::vector<std::string> gone;
  for (const std::string& name : listed)
    if (!found.count(name)) gone.push_back(name);
  return gone;
}

}  // namespace qv::test
