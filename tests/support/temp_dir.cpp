/*
 * Provides a temporary directory, a redirected home and helpers that write, read, copy and compare
 * files. Both classes make their change in the constructor and undo it in the destructor, so an
 * object must outlive the code relying on it.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qv::test {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "quorvex-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so tmpl then holds the real name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make everything writable first so that read-only fixtures can go too.
  for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Links are skipped because permissions would change their target, which may lie outside this
    // tree. A directory gets its rights here, before increment descends into it.
    if (!it->is_symlink(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

ScopedHome::ScopedHome(const std::string& home) {
  for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    // An unset variable is kept as nullopt, so the destructor removes it again rather than leaving
    // it empty.
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  const std::string dir = home.empty() || home.back() == '/' ? home : home + "/";
  setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);
  setenv("HOME", dir.c_str(), 1);
}

ScopedHome::~ScopedHome() {
  for (const auto& [name, value] : m_saved) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string TreeSnapshot(const std::string& dir) {
  // Directory iteration has no fixed order; the map sorts by relative path, so equal trees give
  // equal text.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    // Tested first, because is_directory and is_regular_file follow links.
    if (e.is_symlink()) files[rel] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) files[rel + "/"] = "";
    else if (!e.is_regular_file()) files[rel] = "(not a regular file)";  // a FIFO is never opened
    else files[rel] = ReadFile(e.path().string());
  }
  std::string s;
  // The size shows where the contents end: a file a holding hi becomes a, 2 and hi on separate
  // lines.
  for (const auto& [name, bytes] : files) s += name + "\n" + std::to_string(bytes.size()) + "\n" + bytes + "\n";
  return s;
}

}  // namespace qv::test
