/*
 * Collects rows of text cells and renders them as aligned columns, along with helpers that format
 * numbers for such cells. Rows are only stored as they arrive; Render measures all of them first
 * and then writes them, so a late wide cell still widens the rows above it.
 */
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::math {

// An empty cell list is stored just like a rule and will be drawn as one.
void TextTable::AddRow(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }

void TextTable::AddRule() { m_rows.emplace_back(); }

std::string TextTable::Render(int indent) const
{
    // Rows may differ in length; the longest one sets the number of columns.
    std::vector<std::size_t> widths;
    for (const auto& row : m_rows) {
        if (widths.size() < row.size())
            widths.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    std::size_t total = 0;
    for (std::size_t width : widths)
        total += width + 2;

    std::string out;
    for (const auto& row : m_rows) {
        out.append(std::size_t(indent), ' ');
        if (row.empty()) {
            // The total counts a two-space gap after every column, one more than is printed:
            // widths 5 and 3 add up to 12, but the rule is 10 dashes. Without columns it stays
            // empty.
            out.append(total > 2 ? total - 2 : 0, '-');
            out += '\n';
            continue;
        }
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string& cell = row[column];
            const std::size_t pad = widths[column] - cell.size();
            if (column == 0)
                line += cell + std::string(pad, ' ');
            else
                line += "  " + std::string(pad, ' ') + cell;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + '\n';
    }
    return out;
}

std::string TextTable::Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string TextTable::Percent(double share, int decimals) { return Fixed(100.0 * share, decimals) + "%"; }

std::string TextTable::Grouped(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 58593750 gets one before
        // index 2 and one before index 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string TextTable::Join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out.append(part);
    return out;
}

std::string TextTable::OneIn(double chance)
{
    if (chance <= 0.0)
        return "never";
    // Short odds keep two decimals, so 0.03 gives "1 in 33.33"; from 100 up they are rounded to
    // whole games.
    const double every = 1.0 / chance;
    if (every < 100.0)
        return "1 in " + Fixed(every, 2);
    return "1 in " + Grouped(std::uint64_t(std::llround(every)));
}

} // namespace velmora::math
