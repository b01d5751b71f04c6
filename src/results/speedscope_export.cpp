/*
 * Turns the dumps of a results file into one speedscope JSON document with a sampled profile per
 * dump. Profile writes a dump's own-time stacks as lists of frame indexes with a weight each. The
 * indexes come from a TFrames that all profiles share, so a routine has the same frame in every
 * run.
 */
#include <cstdio>
#include <map>

#include "platform/strings.h"
#include "results/export.h"

namespace qv {

namespace {

/// A JSON string; bytes from 0x80 up pass as they are (the sources' text is taken for UTF-8).
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

/// The frames, one per routine name, shared by every profile.
class TFrames {
 public:
  explicit TFrames(const TRoutineMap& map) : m_map(map) {}
  int Index(const std::string& name) {
    // The size is read before the insertion, so new names get 0, 1, 2 and so on. Each new name
    // also adds one entry to m_json, which keeps the index equal to the frame's position in the
    // array.
    auto [it, added] = m_index.emplace(name, static_cast<int>(m_index.size()));
    if (added) {
      std::string frame = "{\"name\":" + JsonString(m_map.DisplayName(name));
      // A name that is unknown to the map or stands in several places still gets a frame, but
      // without file and line.
      if (const TRoutineLocation* r = m_map.Find(name); r && !r->File.empty())
        frame += ",\"file\":" + JsonString(r->File) + ",\"line\":" + IntToStr(r->Line);
      m_json.push_back(frame + "}");
    }
    return it->second;
  }
  std::string Json() const {
    std::string out = "[";
    for (size_t k = 0; k < m_json.size(); ++k) out += (k ? "," : "") + m_json[k];
    return out + "]";
  }

 private:
  const TRoutineMap& m_map;
  std::map<std::string, int> m_index;
  StringList m_json;
};

std::string Profile(const TResultsDump& dump, size_t index, TFrames& frames) {
  std::string samples, weights;
  double end = 0;
  // Samples and weights grow together, so entry k of one belongs to entry k of the other. Weights
  // of 2.5 and 1 give an end value of 3.500.
  const auto add = [&](const std::string& stack, double weight) {
    if (weight <= 0) return;
    samples += (samples.empty() ? "" : ",") + stack;
    weights += (weights.empty() ? "" : ",") + FixedDecimals(weight, 3);
    end += weight;
  };
  for (const TOwnStack& s : OwnTimeStacks(dump)) {
    std::string stack = "[";
    for (size_t k = 0; k < s.Names.size(); ++k) stack += (k ? "," : "") + IntToStr(frames.Index(s.Names[k]));
    add(stack + "]", s.Own);
  }
  return "{\"type\":\"sampled\",\"name\":" + JsonString(dump.Label(index)) +
         ",\"unit\":\"microseconds\",\"startValue\":0,\"endValue\":" + FixedDecimals(end, 3) + ",\"samples\":[" + samples +
         "],\"weights\":[" + weights + "]}";
}

}  // namespace

std::string ExportSpeedscope(const TResultsFile& results, size_t activeRun, const TRoutineMap& map) {
  TFrames frames(map);
  std::string profiles;
  for (size_t k = 0; k < results.Dumps.size(); ++k)
    profiles += (k ? "," : "") + Profile(results.Dumps[k], k, frames);
  const std::string name = results.Dumps.empty() ? std::string("Quorvex profile") : results.Dumps[0].Program;
  // The frames can be written only now, since building the profiles above is what fills them.
  return "{\"$schema\":\"https://www.speedscope.app/file-format-schema.json\",\"exporter\":\"Quorvex for Delphi\","
         "\"name\":" + JsonString(name) + ",\"activeProfileIndex\":" + IntToStr(static_cast<long long>(activeRun)) +
         ",\"shared\":{\"frames\":" + frames.Json() + "},\"profiles\":[" + profiles + "]}\n";
}

}  // namespace qv
