/*
 * Fixes the JSON form of RObj in both directions. Writing is compared byte for byte and then
 * decoded back to an equal object. Reading is tried on accepted and refused texts, on nesting
 * around the limit and on very large replies. The last test covers equals, which the round trip
 * relies on.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

// The seven basic fields are written even when empty, in this order; the three optional ones are
// left out when unset.
constexpr const char* kEmpty = R"({"req":"","p1":"","p2":"","p3":[],"p4":[],"p5":[],"p6":[]})";

std::string encode(const RObj& o) { return robj_encode(o).value(); }

TEST(RObjWrite, WritesBytesExactly) {
  struct Case {
    const char* name;
    RObj envelope;
    std::string want;
  };
  RObj full;
  full.req = "HAPI_CreateEvent";
  full.p1 = "u";
  full.p2 = "t";
  full.p3 = {"a", ""};
  full.p4 = {{"x", "y"}, {}};
  full.p5 = {{{"1"}}, {}};
  full.p6 = {RObj{}};
  // Set but empty, so it must be written as "Token":"", unlike an unset token, which leaves no
  // key.
  full.token = "";
  full.user_id = "id";
  full.email = "e@x";
  RObj escaped;
  // The length of 17 counts the bytes of the literal, with \xC3\xA9 as two, and has to change
  // whenever the text does.
  escaped.p2 = std::string("q\"b\\t\tc\x01 \xC3\xA9/\x7F\n\r\b\f", 17);
  RObj only_email;
  only_email.email = "m";
  Case cases[] = {
      {"empty", RObj{}, kEmpty},
      {"full",
       full,
       R"({"req":"HAPI_CreateEvent","p1":"u","p2":"t","p3":["a",""],"p4":[["x","y"],[]],)"
       R"("p5":[[["1"]],[]],"p6":[)" + std::string(kEmpty) +
           R"(],"Token":"","UserId":"id","Email":"e@x"})"},
      {"escapes", escaped,
       std::string(R"({"req":"","p1":"","p2":"q\"b\\t\tc\u0001 )") + "\xC3\xA9/\x7F" +
           R"(\n\r\b\f","p3":[],"p4":[],"p5":[],"p6":[]})"},
      {"absent optionals are missing, never null", only_email,
       std::string(kEmpty).substr(0, std::string(kEmpty).size() - 1) + R"(,"Email":"m"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode(c.envelope), c.want);
    auto back = robj_decode(c.want);
    // The streamed text is evaluated only when the check fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(back) << back.error().cause;
    EXPECT_TRUE(back->equals(c.envelope));
  }
}

TEST(RObjRead, AcceptsAndRefusesLikeTheWireFormatSays) {
  struct Case {
    const char* name;
    std::string json;
    bool ok;
    std::string req = "";
    std::string p1 = "";
  };
  // A null in place of a whole field leaves it empty, but a null inside a list is refused. A
  // repeated key is refused even if its second value is null. The array form goes by position and
  // may stop early; eleven elements are one more than the ten fields.
  Case cases[] = {
      {"empty object", "{}", true},
      {"nulls", R"({"p1":null,"Token":null,"p3":null,"p6":null})", true},
      {"unknown key with nested value skipped", R"({"req":"A","x":{"y":[1,2,{"z":null}]}})", true,
       "A"},
      {"array form", R"(["HAPI_ListCalendars","Success"])", true, "HAPI_ListCalendars", "Success"},
      {"trailing line feed", "{\"req\":\"A\"}\n", true, "A"},
      {"whitespace everywhere", " \t{ \"req\" : \"A\" , \"p3\" : [ \"x\" ] }\r\n", true, "A"},
      {"escaped key", R"({"r\u0065q":"A"})", true, "A"},
      {"duplicate key", R"({"req":"A","req":"B"})", false},
      {"duplicate optional", R"({"Token":"a","Token":null})", false},
      {"null inside list", R"({"p3":["a",null]})", false},
      {"number for text", R"({"p1":5})", false},
      {"eleven array elements", R"(["","","",[],[],[],[],null,null,null,""])", false},
      {"second value", R"({} {})", false},
      {"trailing comma", R"({"p3":["a",]})", false},
      {"comment", R"({/*x*/})", false},
      {"single quotes", R"({'req':'A'})", false},
      {"string at top", R"("A")", false},
      {"bad utf-8", "{\"req\":\"\xC3\x28\"}", false},
      {"lone high surrogate", R"({"req":"\ud800x"})", false},
      {"bad escape", R"({"req":"\q"})", false},
      {"p4 row of numbers", R"({"p4":[[1]]})", false},
      {"p6 element is a string", R"({"p6":["x"]})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = robj_decode(c.json);
    // The check can also fail on a text that was wrongly accepted, and then there is no error to
    // read, hence the condition.
    EXPECT_EQ(bool(o), c.ok) << (o ? "" : o.error().cause);
    if (o) {
      EXPECT_EQ(o->req, c.req);
      EXPECT_EQ(o->p1, c.p1);
      // Holds for every accepted row, as none gives a token other than null.
      EXPECT_FALSE(o->token.has_value());
    } else {
      // The message is the same for every refusal; what was wrong with the text is in the cause.
      EXPECT_EQ(o.error().message, "failed to decode RObj from JSON");
      EXPECT_FALSE(o.error().cause.empty());
    }
  }
}

TEST(RObjRead, SurrogatePairsDecodeToUtf8) {
  // The two halves make one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in
  // UTF-8.
  auto o = robj_decode(R"({"p1":"\ud83d\ude00"})");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->p1, "\xF0\x9F\x98\x80");
}

// Builds from the inside out, wrapping the object so far in the p6 of a new one. chain(1) is a
// single empty RObj and chain(3) has two wrappers around it.
RObj chain(int depth) {
  RObj o;
  for (int i = 1; i < depth; ++i) {
    RObj outer;
    outer.p6.push_back(std::move(o));
    o = std::move(outer);
  }
  return o;
}

TEST(RObjRead, NestingStopsAtTheLimit) {
  // Each link adds two JSON levels, its object and its p6 list, so 63 links nest 126 deep and 64
  // links nest 128 deep.
  auto ok = robj_decode(encode(chain(63)));
  EXPECT_TRUE(ok) << ok.error().cause;
  auto deep = robj_decode(encode(chain(64)));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message, "failed to decode RObj from JSON");
}

// The reply shapes whose size a service, or someone in its place, picks: a
// text list opening 100,000 brackets, and lists far longer than any page.
TEST(RObjRead, HostileSizesAreRefusedOrReadInFull) {
  // The brackets balance and the rest is well formed, so the text is refused for what stands
  // inside p3, not for being cut off.
  const std::string deep = R"({"req":"X","p1":"Success","p2":"","p3":["1",)" + std::string(100'000, '[') +
                           std::string(100'000, ']') + R"(],"p4":[],"p5":[]})";
  EXPECT_FALSE(robj_decode(deep));
  std::string rows = R"({"req":"X","p1":"Success","p2":"","p3":[],"p4":[)";
  for (int i = 0; i < 100'000; ++i) rows += (i ? "," : "") + std::string(R"(["w","name","x"])");
  rows += R"(],"p5":[],"p6":[]})";
  auto read_rows = robj_decode(rows);
  ASSERT_TRUE(read_rows) << read_rows.error().cause;
  EXPECT_EQ(read_rows->p4.size(), 100'000u);
  std::string children = R"({"req":"X","p6":[)";
  for (int i = 0; i < 50'000; ++i) children += (i ? "," : "") + std::string(R"({"req":"Post","p3":["t"]})");
  children += "]}";
  auto read_children = robj_decode(children);
  ASSERT_TRUE(read_children) << read_children.error().cause;
  ASSERT_EQ(read_children->p6.size(), 50'000u);
  // Looks at the last child, to show that the list's end was read with its contents and not merely
  // counted.
  EXPECT_EQ(read_children->p6.back().p3, std::vector<std::string>{"t"});
}

TEST(RObjEquals, ComparesNestedAndOptionalFields) {
  RObj a;
  a.p6.push_back(RObj{});
  RObj b = a;
  EXPECT_TRUE(a.equals(b));
  // Changes only a field of the nested child, so equals must descend into p6 to notice it.
  b.p6[0].p5 = {{{"x"}}};
  EXPECT_FALSE(a.equals(b));
  RObj c;
  RObj d;
  // An empty user_id that is set differs from one that is unset.
  d.user_id = "";
  EXPECT_FALSE(c.equals(d));
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
