// Reads the shared JSON test suite: the lenient reader must take every file a
// strict one takes, survive every file, and refuse the ones nested too deep.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "json/json.h"
#include "search/search_messages.h"

namespace zelvan::json {
namespace {

namespace fs = std::filesystem;

// UTF-8 as the suite stores it; bytes that are not valid UTF-8 pass as single
// code units, the way an 8-bit code page would pass them.
std::u16string FromUtf8(const std::string& bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    const int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    char32_t cp = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
    bool valid = b >= 0xC2 && b < 0xF5 && i + extra < bytes.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!valid || extra == 0) {
      out += static_cast<char16_t>(b);
      ++i;
    } else if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      i += extra + 1;
    } else {
      out += static_cast<char16_t>(cp);
      i += extra + 1;
    }
  }
  return out;
}

class JsonSuiteTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(ZELVAN_JSON_SUITE_DIR) / "test_parsing";
    // A missing suite would otherwise pass every test here without reading a file.
    ASSERT_TRUE(fs::is_directory(dir_)) << "no JSON test suite at " << dir_.string();
  }

  std::u16string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return FromUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  // Every file whose name starts with prefix, as UTF-16 text.
  std::vector<std::pair<std::string, std::u16string>> Files(const std::string& prefix) const {
    std::vector<std::pair<std::string, std::u16string>> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) files.emplace_back(name, Read(name));
    }
    return files;
  }

  fs::path dir_;
};

TEST_F(JsonSuiteTest, AcceptsEveryValidFile) {
  const auto files = Files("y_");
  ASSERT_FALSE(files.empty());
  for (const auto& [name, text] : files) {
    EXPECT_NO_THROW(Parse(text)) << name;
    EXPECT_NO_THROW(ReadSearchReply(text)) << name;
  }
}

TEST_F(JsonSuiteTest, RejectsFilesNestedTooDeep) {
  for (const std::string name : {"n_structure_100000_opening_arrays.json", "n_structure_open_array_object.json",
                                 "i_structure_500_nested_arrays.json"}) {
    const std::u16string text = Read(name);
    EXPECT_THROW(Parse(text), JsonError) << name;
    EXPECT_THROW(ReadSearchReply(text), JsonError) << name;
  }
}

// Under the sanitizers of the native tree, a crash or undefined behaviour on
// any file fails here; the reader may refuse a file of the suite, but never
// the writer's own text of what it took.
TEST_F(JsonSuiteTest, SurvivesEveryFile) {
  for (const auto& [name, text] : Files("")) {
    SCOPED_TRACE(name);
    std::optional<Value> taken;
    try {
      taken = Parse(text);
    } catch (const JsonError&) {
    }
    if (taken) {
      const std::string written = WriteCompact(*taken);
      std::string again;
      EXPECT_NO_THROW(again = WriteCompact(Parse(written))) << "the writer's own text is refused";
      EXPECT_EQ(again, written);
    }
    try {
      ReadSearchReply(text);
    } catch (const JsonError&) {
    }
  }
}

}  // namespace
}  // namespace zelvan::json
