// Every asset name the game's code loads is in the manifest. The scan reads
// the game's folders (app/, host/, common/, levels/, whichever exist), finds
// every string literal with an asset extension, and rebuilds the name around
// it: concatenations ("LSN_Frame_" + std::to_string(i) + ".png"), string
// variables of the same file, printf patterns ("%s_Thumb_%d_%d.png") and {}
// placeholders. Parts computed at run time become wildcards, and a pattern
// must match at least one manifest entry.
#include "asset_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>

using namespace busyday::assets;
using namespace busyday::assets::testing;

namespace {

namespace fs = std::filesystem;

struct Finding {
  std::string file;
  int line = 0;
  std::string name;  // the name as a pattern: '*' stands for text built at run time
};

// The source with comments blanked out (strings kept), so that names in
// comments are not taken for names the game loads.
std::string withoutComments(const std::string& text) {
  // Comments are overwritten in a copy instead of cut out, and their newlines stay, so offsets and
  // line numbers in the result are those of the source.
  std::string out = text;
  enum { Code, Line, Block, String, Char } state = Code;
  for (size_t i = 0; i < out.size(); ++i) {
    const char ch = out[i], next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        // Only the first slash is blanked here; the Line state blanks the second one on the next
        // pass.
        if (ch == '/' && next == '/') state = Line, out[i] = ' ';
        else if (ch == '/' && next == '*') state = Block, out[i] = ' ';
        else if (ch == '"') state = String;
        else if (ch == '\'') state = Char;
        break;
      case Line:
        if (ch == '\n') state = Code;
        else out[i] = ' ';
        break;
      case Block:
        // Both characters go at once and the slash is skipped, so it cannot be read as the start
        // of another comment.
        if (ch == '*' && next == '/') out[i] = out[i + 1] = ' ', ++i, state = Code;
        else if (ch != '\n') out[i] = ' ';
        break;
      case String:
        // The escaped character is stepped over, so \" does not end the string and a // after it
        // is not taken for a comment.
        if (ch == '\\') ++i;
        else if (ch == '"') state = Code;
        break;
      case Char:
        if (ch == '\\') ++i;
        else if (ch == '\'') state = Code;
        break;
    }
  }
  return out;
}

// Plain names only: a call, a member access or a number fails, and patternOf then turns it into
// '*'.
bool isIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  const auto b = s.find_last_not_of(" \t\r\n");
  // For blank input both searches return npos, so the empty string is returned before the
  // subtraction counts.
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Splits an expression at its top-level '+' signs.
std::vector<std::string> operands(const std::string& expr) {
  std::vector<std::string> out;
  int depth = 0;
  bool inString = false;
  std::string current;
  for (size_t i = 0; i < expr.size(); ++i) {
    const char ch = expr[i];
    if (inString) {
      current += ch;
      // An escape is copied as a pair, so an escaped quote does not close the string.
      if (ch == '\\' && i + 1 < expr.size()) current += expr[++i];
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') inString = true;
    if (ch == '(' || ch == '[' || ch == '{') ++depth;
    if (ch == ')' || ch == ']' || ch == '}') --depth;
    // A '+' inside brackets belongs to an argument: "A_" + std::to_string(i + 1) + ".png" gives
    // three operands, not four.
    if (ch == '+' && depth == 0) {
      out.push_back(trim(current));
      current.clear();
      continue;
    }
    current += ch;
  }
  // The last operand has no '+' after it. An empty expression still yields one empty operand,
  // which patternOf renders as '*'.
  out.push_back(trim(current));
  return out;
}

using Definitions = std::map<std::string, std::string>;

// The text an expression builds: literals as they are, printf conversions,
// {} placeholders and anything computed as '*'; string variables defined in
// the same file are looked up.
std::string patternOf(const std::string& expr, const Definitions& defs, int depth = 0) {
  std::string out;
  for (std::string op : operands(expr)) {
    // Unwraps std::string("GV_") to "GV_": the opening part is 12 characters long, and the closing
    // bracket makes it 13 to take off.
    if (op.rfind("std::string(", 0) == 0 && op.back() == ')') op = trim(op.substr(12, op.size() - 13));
    if (op.size() >= 2 && op.front() == '"' && op.back() == '"') {
      const std::string lit = op.substr(1, op.size() - 2);
      for (size_t i = 0; i < lit.size(); ++i) {
        // Width and precision are skipped up to the conversion letter, so %03d becomes a single
        // '*' and "%s_Thumb_%d_%d.png" becomes "*_Thumb_*_*.png". A '%' that leads to no d, s, i
        // or u is kept as text.
        if (lit[i] == '%') {
          size_t j = i + 1;
          while (j < lit.size() && (std::isdigit(static_cast<unsigned char>(lit[j])) || lit[j] == '.' || lit[j] == '-')) ++j;
          if (j < lit.size() && std::string("dsiu").find(lit[j]) != std::string::npos) {
            out += '*';
            i = j;
            continue;
          }
        }
        if (lit[i] == '{' && i + 1 < lit.size() && lit[i + 1] == '}') {
          out += '*';
          ++i;
          continue;
        }
        out += lit[i];
      }
    } else if (isIdentifier(op) && defs.count(op) && depth < 4) {
      out += patternOf(defs.at(op), defs, depth + 1);
    } else {
      out += '*';
    }
  }
  return out;
}

// String variables of the file: `std::string name = expr;`, `auto name = expr;`.
Definitions definitionsOf(const std::string& code) {
  // The initialiser runs to the first semicolon and may hold no braces, which keeps lambdas and
  // brace lists out.
  static const std::regex def(R"re((?:std::string|auto)\s+(?:const\s+)?(\w+)\s*=\s*([^;{}]+);)re");
  Definitions defs;
  // Initialisers without a quote are left out, so their variables end up as '*'. Scopes are not
  // told apart: when a name is defined twice, the later definition wins.
  for (auto it = std::sregex_iterator(code.begin(), code.end(), def); it != std::sregex_iterator(); ++it)
    if ((*it)[2].str().find('"') != std::string::npos) defs[(*it)[1].str()] = (*it)[2].str();
  return defs;
}

// The whole expression around position `at` (a string literal): out to the
// nearest unmatched bracket, comma, semicolon or assignment on each side.
std::string expressionAround(const std::string& code, size_t litStart, size_t litEnd) {
  // With '?' among the stops, a literal in a conditional expression is taken without the
  // condition.
  auto isStop = [](char ch) { return ch == ',' || ch == ';' || ch == '=' || ch == '{' || ch == '}' || ch == '?'; };
  size_t a = litStart;
  int depth = 0;
  // Walks left from the literal. Closing brackets raise the depth here, since they are met before
  // their opening ones. From ".png" in create("HV_" + std::to_string(k) + ".png") it passes (k),
  // then std::to_string, then "HV_", and stops at the bracket of create.
  while (a > 0) {
    const char ch = code[a - 1];
    if (ch == '"') {  // skip a string literal
      // Jumps to the opening quote in one go, so brackets and commas inside the string are not
      // counted; a quote after a backslash is not taken for the opening one.
      size_t k = a - 1;
      while (k > 0 && !(code[k - 1] == '"' && (k < 2 || code[k - 2] != '\\'))) --k;
      a = k > 0 ? k - 1 : 0;
      continue;
    }
    if (ch == ')' || ch == ']') ++depth;
    else if (ch == '(' || ch == '[') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (isStop(ch) || (ch == ':' && (a < 2 || code[a - 2] != ':') && (a >= code.size() || code[a] != ':'))))
      break;
    --a;
  }
  // The walk to the right starts behind the closing quote with a fresh depth; here opening
  // brackets raise it.
  size_t b = litEnd;
  depth = 0;
  while (b < code.size()) {
    const char ch = code[b];
    if (ch == '"') {
      size_t k = b + 1;
      while (k < code.size() && !(code[k] == '"' && code[k - 1] != '\\')) ++k;
      b = k + 1;
      continue;
    }
    if (ch == '(' || ch == '[') ++depth;
    else if (ch == ')' || ch == ']') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (isStop(ch) || ch == ':')) break;
    ++b;
  }
  return code.substr(a, b - a);
}

// Asset names the source builds, as patterns, with their line numbers.
std::vector<Finding> assetNamesIn(const std::string& text, const std::string& file) {
  // The part before the extension may be empty, so the bare ".png" at the end of a concatenation
  // is found too; expressionAround then fetches the rest of the name.
  static const std::regex literal(R"re("([^"\\\n]*\.(png|plist|mp3|json|atlas|ttf|otf|vsh|fsh))")re");
  const std::string code = withoutComments(text);
  const Definitions defs = definitionsOf(code);
  std::vector<Finding> out;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
    const size_t at = size_t(it->position(0));
    // Lines count from 1. The offset is valid for the original text because withoutComments keeps
    // every newline in place.
    const int line = 1 + int(std::count(code.begin(), code.begin() + long(at), '\n'));
    out.push_back({file, line, patternOf(expressionAround(code, at, at + size_t(it->length(0))), defs)});
  }
  return out;
}

bool matches(const std::string& pattern, const std::string& name) {
  // '*' matches one or more characters.
  std::string rx = "^";
  for (char ch : pattern) {
    // ".+" rather than ".*": "LSN_Frame_*.png" becomes ^LSN_Frame_.+\.png$, which does not accept
    // "LSN_Frame_.png".
    if (ch == '*') rx += ".+";
    else {
      if (std::string("\\^$.|?+()[]{}").find(ch) != std::string::npos) rx += '\\';
      rx += ch;
    }
  }
  return std::regex_match(name, std::regex(rx + "$"));
}

std::vector<Finding> unknownNames(const std::vector<fs::path>& roots, const std::set<std::string>& known) {
  std::vector<Finding> missing;
  for (const auto& root : roots) {
    std::error_code ec;
    // The error_code overload makes a root that does not exist count as no directory, so it is
    // skipped instead of throwing.
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const auto ext = it->path().extension().string();
      if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) continue;
      const auto text = readText(it->path());
      if (!text) continue;
      for (const auto& f : assetNamesIn(*text, it->path().string())) {
        // Fixed names are settled by this lookup; only names with a '*' are tried as patterns. A
        // name computed except for its extension, "*.png", passes as soon as one known name fits.
        if (known.count(f.name)) continue;
        if (f.name.find('*') != std::string::npos &&
            std::any_of(known.begin(), known.end(), [&](const std::string& n) { return matches(f.name, n); }))
          continue;
        missing.push_back(f);
      }
    }
  }
  return missing;
}

std::set<std::string> manifestNames() {
  std::set<std::string> names;
  for (const auto& e : manifest().entries) names.insert(e.name);
  return names;
}

std::string describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += "\n  " + f.file + ":" + std::to_string(f.line) + ": \"" + f.name + "\"";
  return out;
}

}  // namespace

TEST(AssetNamesInCode, EveryQuotedAssetNameOfTheGameIsInTheManifest) {
  const fs::path src(BUSYDAY_SOURCE_DIR);
  const auto missing = unknownNames({src / "app", src / "host", src / "common", src / "levels"}, manifestNames());
  EXPECT_TRUE(missing.empty()) << "asset names the manifest lacks (add them to assets/manifest.json):" << describe(missing);
}

TEST(AssetNamesInCode, TheScanFindsLiteralsAndPatternsThatTheManifestLacks) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("busyday_scan_" + std::to_string(::getpid()));
  fs::create_directories(dir / "levels" / "music");
  {
    std::ofstream out(dir / "levels" / "music" / "guitar_view.cpp");
    out << "auto* bg = Sprite::create(\"GV_BG.png\");  // \"Commented_Out.png\"\n"
           "auto frame = format(\"LSN_Frame_%d.png\", i);\n"
           "auto dress = format(\"%s_Thumb_%d_%d.png\", prefix, k, n);\n"
           "auto missing = Sprite::create(\"GV_Gramophone_Missing.png\");\n"
           "auto nopattern = format(\"NoSuch_%d.mp3\", 3);\n"
           "play(\"LEVEL SCREEN MUSIC.mp3\", true);\n"
           "auto a = Sprite::create(\"HV_Orignal_Items_\" + std::to_string(k) + \".png\");\n"
           "const std::string prefix = \"CV_Image_\" + std::to_string(s) + \"_\";\n"
           "add(prefix + std::to_string(k) + \".png\", at(1, 2));\n"
           "auto b = Sprite::create(\"HV_Nothing_\" + std::to_string(k) + \".png\");\n"
           "load(\"Character_\" + n + \".json\", \"Character_\" + n + \".atlas\");\n";
  }
  // The app folder was not created, so this also covers a root that does not exist.
  const auto missing = unknownNames({dir / "app", dir / "levels"}, manifestNames());
  // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
  // the folder behind.
  fs::remove_all(dir);
  ASSERT_EQ(missing.size(), 3u) << describe(missing);
  EXPECT_EQ(missing[0].name, "GV_Gramophone_Missing.png");
  EXPECT_EQ(missing[0].line, 4);
  EXPECT_EQ(missing[1].name, "NoSuch_*.mp3");
  EXPECT_EQ(missing[2].name, "HV_Nothing_*.png");
  EXPECT_EQ(missing[2].line, 10);
}
