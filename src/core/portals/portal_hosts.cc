/*
 * Builds the table of host values from the host settings of every listed portal and lets
 * "portals.conf" override it. Each key is resolved through FindHostSetting, so an alias key reads
 * and writes the value stored under the key it names. Verification texts are kept per markers key
 * and start as each portal's own table. LoadPortalHosts fills a local object line by line and
 * throws at the first bad line, so a caller then gets no partly applied result.
 */
#include "portals/portal_hosts.h"

#include "io/error.h"
#include "io/text_file.h"
#include "portals/portal_registry.h"
#include "text/gbk_text.h"

namespace quorvana {

namespace {

// The key that holds the value of `key`: itself, or what it is an alias of.
std::optional<std::string_view> StoredKey(std::string_view key) {
  // FindHostSetting returns the first listed portal that declares `key`; for "PortalBLoginHost",
  // whose alias_of is "PortalBShopDomain", the result is "PortalBShopDomain".
  std::optional<FoundHostSetting> found = FindHostSetting(key);
  if (!found) return std::nullopt;
  return found->setting->alias_of.empty() ? found->setting->key : found->setting->alias_of;
}

std::string_view RequireStoredKey(std::string_view key) {
  std::optional<std::string_view> stored = StoredKey(key);
  if (!stored) throw Error("unknown portal host setting '" + std::string(key) + "'");
  return *stored;
}

// Letters, digits, '.', '-' and ':' (for a port) only: "shop.example.com:8080" passes, while "a/b"
// and the empty text fail.
bool IsHostName(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

const Portal* PortalWithMarkersKey(std::string_view key) {
  for (const Portal* portal : Portals()) {
    // The emptiness test keeps a line with an empty name from matching a portal that has no
    // markers key.
    if (!portal->block_markers_key.empty() && portal->block_markers_key == key) return portal;
  }
  return nullptr;
}

// "a|b|c": each text trimmed, empty ones dropped.
std::vector<std::string> SplitMarkers(std::string_view value) {
  std::vector<std::string> markers;
  while (true) {
    const std::size_t bar = value.find('|');
    std::string_view marker = text::Trimmed(value.substr(0, bar));
    if (!marker.empty()) markers.emplace_back(marker);
    if (bar == std::string_view::npos) break;
    value.remove_prefix(bar + 1);
  }
  return markers;
}

}  // namespace

// Alias settings get no entry of their own, since every read and write goes to their target; for a
// key declared twice, emplace keeps the first default.
PortalHosts::PortalHosts() {
  for (const Portal* portal : Portals()) {
    for (const HostSetting& setting : portal->host_settings) {
      if (setting.alias_of.empty()) values_.emplace(setting.key, setting.default_value);
    }
    if (!portal->block_markers_key.empty()) {
      block_markers_.emplace(portal->block_markers_key, portal->block_markers);
    }
  }
}

const std::vector<std::string>& PortalHosts::BlockMarkers(const Portal& portal) const {
  auto found = block_markers_.find(portal.block_markers_key);
  // A portal with an empty markers key is never put in the map, so it always gets its own table
  // here.
  return found != block_markers_.end() ? found->second : portal.block_markers;
}

void PortalHosts::SetBlockMarkers(std::string_view key, std::vector<std::string> markers) {
  auto found = block_markers_.find(key);
  if (found == block_markers_.end()) {
    throw Error("unknown portal setting '" + std::string(key) + "'");
  }
  found->second = std::move(markers);
}

const std::string& PortalHosts::Get(std::string_view key) const {
  // RequireStoredKey throws for an unknown key before find runs.
  return values_.find(RequireStoredKey(key))->second;
}

void PortalHosts::Set(std::string_view key, std::string value) {
  values_.find(RequireStoredKey(key))->second = std::move(value);
}

PortalHosts LoadPortalHosts(const std::string& data_folder) {
  PortalHosts hosts;
  std::string path = data_folder + "portals.conf";
  if (!io::FileExists(path)) return hosts;
  std::vector<std::string> lines = text::SplitLines(io::ReadWholeFile(path));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = text::Trimmed(lines[i]);
    // Blank and '#' lines are skipped, but `i` still counts them, so "line i + 1" in a message is
    // the file's own line number.
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) {
      std::string message = path;
      message += " line " + std::to_string(i + 1) + ": ";
      message += why;
      throw Error(message);
    };
    // The split is at the first '=', so a markers value may itself contain '='.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) fail("expected Name=value");
    std::string name(text::Trimmed(line.substr(0, eq)));
    std::string value(text::Trimmed(line.substr(eq + 1)));
    // Markers keys are handled first, so their values skip the host-name check and may be empty.
    if (PortalWithMarkersKey(name)) {
      hosts.SetBlockMarkers(name, SplitMarkers(value));
      continue;
    }
    std::optional<FoundHostSetting> found = FindHostSetting(name);
    if (!found) fail("unknown name '" + name + "'");
    if (!IsHostName(value)) fail("'" + value + "' is not a host name");
    // A rule that looks for this ending would silently give no rows.
    std::string_view ending = found->setting->required_ending;
    if (!ending.empty() && !value.ends_with(ending)) {
      fail("'" + value + "' must end in " + std::string(ending));
    }
    hosts.Set(name, value);
  }
  return hosts;
}

}  // namespace quorvana
