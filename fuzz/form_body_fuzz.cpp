// Any bytes as a form body: either refused whole, or fields of UTF-8 text, each name once, that
// read back the same once escaped again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "tools/entry/form_body.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FormFields form = decodeForm(std::string_view(reinterpret_cast<const char*>(data), size));
    if (form.refused) {
        if (form.problem.empty() || !form.fields.empty()) std::abort();
        return 0;
    }
    std::set<std::string> names;
    std::string again;
    for (const auto& [name, value] : form.fields) {
        if (name.empty() || !isUtf8(name) || !isUtf8(value) || !names.insert(name).second) std::abort();
        again += (again.empty() ? "" : "&") + formEscaped(name) + "=" + formEscaped(value);
    }
    FormFields back = decodeForm(again);
    if (back.refused || back.fields != form.fields) std::abort();
    return 0;
}
