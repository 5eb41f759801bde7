#include "support/BaseSharedStateScan.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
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
  std::string section;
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

// The defined symbols of an object, library or program, with their sections.
std::vector<TSymbol> DefinedSymbols(const std::string& file) {
  std::vector<TSymbol> symbols;
  FILE* nm = popen(("nm -C -f sysv --defined-only '" + file + "' 2>/dev/null").c_str(), "r");
  if (nm == nullptr) return symbols;
  char line[8192];
  while (fgets(line, sizeof line, nm) != nullptr) {
    const std::vector<std::string> f = SysvFields(line);
    if (f.size() != 7 || f[1].empty() || !std::isxdigit(static_cast<unsigned char>(f[1][0]))) continue;
    symbols.push_back({WithoutAbiTags(f[0]), static_cast<uintptr_t>(std::stoull(f[1], nullptr, 16)), f[6]});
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

// Variables the compiler, the sanitizers or the libraries we build on make
// in our objects: the guards of function statics and the temporaries bound to
// a variable's references (both follow their variable), standard library and
// Qt template instantiations (Qt's names begin with Q and a capital).
bool MadeForUs(std::string_view name) {
  if (name.size() > 1 && name[0] == 'Q' && std::isupper(static_cast<unsigned char>(name[1]))) return true;
  for (std::string_view prefix : {"guard variable for ", "reference temporary #", "_ZGR", "DW.ref.",
                                  "std::", "__gnu_cxx::", "QtPrivate::", "qt_", "__asan", "___asan",
                                  "__odr_asan", "__ubsan", "__sancov"})
    if (StartsWith(name, prefix)) return true;
  return false;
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

// The libraries' variables by name: whether each is thread_local.
std::map<std::string, bool> VariablesOf(const std::string& libraries) {
  std::map<std::string, bool> names;
  size_t start = 0;
  while (start <= libraries.size()) {
    size_t end = libraries.find(':', start);
    if (end == std::string::npos) end = libraries.size();
    for (const TSymbol& s : DefinedSymbols(libraries.substr(start, end - start))) {
      const bool tls = ThreadLocalSection(s.section);
      if ((tls || WritableSection(s.section)) && !MadeForUs(s.name) && !Registration(s.name))
        names[s.name] = tls;
    }
    start = end + 1;
  }
  return names;
}

}  // namespace

std::vector<TLibraryVariable> LibraryVariables(const std::string& libraries) {
  const std::map<std::string, bool> ofLibraries = VariablesOf(libraries);
  const std::vector<TSymbol> program =
      DefinedSymbols(std::filesystem::read_symlink("/proc/self/exe").string());
  uintptr_t bias = 0;
  for (const TSymbol& s : program)
    if (s.name == kLoadAnchor) bias = reinterpret_cast<uintptr_t>(&g_loadAnchor) - s.value;
  std::vector<TLibraryVariable> found;
  for (const TSymbol& s : program) {
    const auto library = ofLibraries.find(s.name);
    if (library == ofLibraries.end()) continue;
    if (library->second)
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
