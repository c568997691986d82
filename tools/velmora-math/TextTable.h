#pragma once
// A plain-text table: the first column left-aligned, the others right-aligned, each as wide as
// its widest cell. Plus the small number formats the reports share.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::math {

class TextTable {
public:
    void AddRow(std::vector<std::string> cells);
    void AddRule(); // a line of dashes under the row before
    std::string Render(int indent = 0) const;

    static std::string Fixed(double value, int decimals);
    static std::string Percent(double share, int decimals); // 0.5 -> "50.00%"
    static std::string Grouped(std::uint64_t value);        // 58593750 -> "58,593,750"
    static std::string OneIn(double chance);                // 0.001 -> "1 in 1,000"
    // Concatenation by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    static std::string Join(std::initializer_list<std::string_view> parts);

private:
    std::vector<std::vector<std::string>> m_rows; // an empty row is a rule
};

} // namespace velmora::math
