// The form decoder: what a browser sends is read back exactly, and anything two readers could
// read apart is refused whole.
#include "tools/entry/form_body.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(FormBody, ReadsWhatABrowserSends) {
    struct Case {
        const char* body;
        Fields fields;
    };
    for (const auto& [body, fields] : std::vector<Case>{
             {"", {}},
             {"pick_1=LIONS", {{"pick_1", "LIONS"}}},
             {"pick_1=LIONS&guess=40", {{"pick_1", "LIONS"}, {"guess", "40"}}},
             {"name=Jos%C3%A9+M%C3%BCller", {{"name", "Jos\xC3\xA9 M\xC3\xBCller"}}},
             {"a=%2B%26%3D%25", {{"a", "+&=%"}}},
             {"a=", {{"a", ""}}},
             {"flag", {{"flag", ""}}},
             {"a=b=c", {{"a", "b=c"}}},
             {"%61=1", {{"a", "1"}}},
         }) {
        FormFields form = decodeForm(body);
        EXPECT_FALSE(form.refused) << body << ": " << form.problem;
        EXPECT_EQ(form.fields, fields) << body;
    }
}

TEST(FormBody, RefusesTheWholeFormForAnyFault) {
    struct Case {
        const char* body;
        const char* problem;
    };
    for (const auto& [body, problem] : std::vector<Case>{
             {"pick_1=LIONS&pick_1=BEARS", "a field given twice"},
             {"pick_1=LIONS&%70ick_1=BEARS", "a field given twice"},   // the same name, escaped
             {"a=%", "a bad percent-escape"},
             {"a=%4", "a bad percent-escape"},
             {"a=%G1", "a bad percent-escape"},
             {"%zz=1", "a bad percent-escape"},
             {"a=%FF", "a field that is not UTF-8 text"},
             {"a=%C0%AF", "a field that is not UTF-8 text"},      // an overlong '/'
             {"a=%ED%A0%80", "a field that is not UTF-8 text"},   // a surrogate
             {"a=%E2%82", "a field that is not UTF-8 text"},      // cut short
             {"a=1&&b=2", "an empty field"},
             {"a=1&", "an empty field"},
             {"=1", "a field without a name"},
         }) {
        FormFields form = decodeForm(body);
        EXPECT_TRUE(form.refused) << body;
        EXPECT_EQ(form.problem, problem) << body;
        EXPECT_TRUE(form.fields.empty()) << body;
    }
}

TEST(FormBody, EscapedTextReadsBack) {
    const std::string text = "R\xC3\xA9sum\xC3\xA9 & <b> = 100% + \"x\"";
    FormFields form = decodeForm("t=" + formEscaped(text));
    ASSERT_FALSE(form.refused);
    EXPECT_EQ(form.value("t"), text);
}

}   // namespace
