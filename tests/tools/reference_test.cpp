// The checked-in references are what the tables generate: a row, an owner
// command, an answer layout or a schema key changed without regenerating
// docs/ fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/peer/reference.h"

const std::string kFactory = std::string(MNG_SOURCE_DIR) + "/etc/default.cfg";

namespace
{
std::string read_doc(const std::string &name)
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/docs/" + name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The first line where two texts part, for the failure message.
std::string first_difference(const std::string &want, const std::string &got)
{
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int n = 1;; ++n) {
        bool ma = static_cast<bool>(std::getline(a, la)), mb = static_cast<bool>(std::getline(b, lb));
        if (!ma && !mb) {
            return "";
        }
        if (la != lb || ma != mb) {
            return "line " + std::to_string(n) + ":\n  generated: " + (ma ? la : "(end)") +
                   "\n  checked in: " + (mb ? lb : "(end)");
        }
    }
}
} // namespace

TEST(Reference, CheckedInFilesAreWhatTheTablesGenerate)
{
    std::string why;
    const struct {
        const char *file, *what;
        std::string generated;
    } docs[] = {{"protocol.md", "protocol", protocol_reference()},
                {"configuration.md", "configuration", configuration_reference(kFactory, &why)}};
    for (const auto &d : docs) {
        std::string checked_in = read_doc(d.file);
        EXPECT_TRUE(d.generated == checked_in)
            << "docs/" << d.file << " differs from the tables at " << first_difference(d.generated, checked_in)
            << "\nregenerate it: build/bin/mngctl docs " << d.what << " > docs/" << d.file;
    }
}

// A factory file that is not there is an error, not an empty reference.
TEST(Reference, MissingFactoryFileIsAnError)
{
    std::string why;
    EXPECT_EQ(configuration_reference("/nonexistent/default.cfg", &why), "");
    EXPECT_NE(why.find("/nonexistent/default.cfg"), std::string::npos) << why;
}

// Spot checks that the generator reads the rows it claims to: a forwarded
// setting with its owner command, wait and result field; a query with its
// layout; an enumerated key with its values.
TEST(Reference, NamesOwnerCommandsWaitsLayoutsAndValues)
{
    std::string p = protocol_reference();
    EXPECT_NE(p.find("| 25 | set_pdop_mask | cgi | fwd_set | 1 | gnss 44 SET_PDOP_MASK | 8 s | 105 | 4 | result u32 |"),
              std::string::npos);
    EXPECT_NE(p.find("| gnss | 44 | SET_PDOP_MASK | 25"), std::string::npos);
    std::string why;
    std::string c = configuration_reference(kFactory, &why);
    ASSERT_FALSE(c.empty()) << why;
    EXPECT_NE(c.find("| `LogLevel` | string |"), std::string::npos);
    EXPECT_NE(c.find("`debug` 4"), std::string::npos);
    EXPECT_NE(c.find("| `LogToConsole` | boolean | `true` |"), std::string::npos);
    // The PDOP mask: read by the queries of two families, stored by their settings.
    EXPECT_NE(c.find("| `ModuleList.gnss.PDOP` | integer |"), std::string::npos);
    std::string pdop = c.substr(c.find("| `ModuleList.gnss.PDOP` |"));
    pdop = pdop.substr(0, pdop.find('\n'));
    EXPECT_NE(pdop.find("cgi 26"), std::string::npos) << pdop;
    EXPECT_NE(pdop.find("dsm 190"), std::string::npos) << pdop;
    EXPECT_NE(pdop.find("cgi 25"), std::string::npos) << pdop;
}
