// Table captions from what staff type as table labels.
#include "features/restaurant/domain/table_caption.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(TableCaption, LabelsOfOneTableShareOneCaption) {
    struct Case {
        const char* label;
        const char* caption;
        const char* detail;
    };
    const Case cases[] = {
        {"T5", "Table 5", "5"},       {"t-5", "Table 5", "5"},          {"T 05", "Table 5", "5"},
        {"5", "Table 5", "5"},        {"table 5", "Table 5", "5"},      {"Table:5", "Table 5", "5"},
        {"TABLE-5", "Table 5", "5"},  {"table5", "Table 5", "5"},       {"Table 0", "Table 0", "0"},
        {"0", "0", "0"},              {"table  vip ", "Table vip", "vip"}, {"Bar 1", "Bar 1", "Bar 1"},
        {"T5A", "T5A", "T5A"},        {"tablet", "tablet", "tablet"},   {"  Patio ", "Patio", "Patio"},
        {"   ", "", ""},              {"table", "Table", "table"},      {" TABLE: ", "Table", "TABLE:"},              {"99999999999999999999", "99999999999999999999", "99999999999999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(tableCaption(QString::fromLatin1(c.label)), QString::fromLatin1(c.caption));
        EXPECT_EQ(tableDetail(QString::fromLatin1(c.label)), QString::fromLatin1(c.detail));
    }
}

}  // namespace
}  // namespace morvane
