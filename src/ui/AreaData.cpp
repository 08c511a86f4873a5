/*
 * Loads a three-level tree of provinces, cities and districts from a tab-separated resource and
 * searches it. parse builds the tree in one pass, hanging each line under the latest parent read,
 * so a parent's line must come before its children's. path and districtCode then walk the finished
 * tree, one from a code to list positions, the other from names to a code.
 */
#include "AreaData.h"

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcArea, "tangliguo.area", QtWarningMsg)

const AreaData& AreaData::instance() {
    // Read once, on the first call. If the resource cannot be opened the tree stays empty, and
    // both lookups then return nullopt.
    static const AreaData data = [] {
        QFile file(QStringLiteral(":/areas/areas.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcArea) << "area data missing" << file.errorString();
            return AreaData{};
        }
        return parse(file.readAll());
    }();
    return data;
}

AreaData AreaData::parse(const QByteArray& text) {
    AreaData data;
    int skipped = 0;
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const qsizetype tab = line.indexOf('\t');
        const QByteArray digits = tab > 0 ? line.first(tab) : QByteArray();
        bool isNumber = false;
        const qint64 code = digits.toLongLong(&isNumber);
        const QString name = tab > 0 ? QString::fromUtf8(line.sliced(tab + 1)).trimmed() : QString();
        // toLongLong also accepts a sign or surrounding spaces, which would upset the length test
        // below. An empty code passes this check but fails isNumber, as does one too large for 64
        // bits.
        const bool allDigits =
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!isNumber || !allDigits || name.isEmpty()) {
            ++skipped;
            continue;
        }
        AreaNode node{code, name, {}};
        // The code's length sets the level: 11 is a province, 1101 a city, 110101 a district.
        // Codes of one or three digits, and lines whose parent level has no entry yet, are counted
        // as skipped.
        if (digits.size() == 2) {
            data._provinces.append(node);
        } else if (digits.size() == 4 && !data._provinces.isEmpty()) {
            data._provinces.last().children.append(node);
        } else if (digits.size() > 4 && !data._provinces.isEmpty() &&
                   !data._provinces.last().children.isEmpty()) {
            data._provinces.last().children.last().children.append(node);
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) qCWarning(lcArea) << "area data: skipped" << skipped << "lines";
    return data;
}

// The three numbers are positions in the province, city and district lists, not codes. Only
// district codes are matched; a city's code gives nullopt.
std::optional<std::array<int, 3>> AreaData::path(qint64 districtCode) const {
    for (int p = 0; p < _provinces.size(); ++p) {
        const auto& cities = _provinces[p].children;
        for (int c = 0; c < cities.size(); ++c) {
            const auto& districts = cities[c].children;
            for (int d = 0; d < districts.size(); ++d) {
                if (districts[d].code == districtCode) return std::array{p, c, d};
            }
        }
    }
    return std::nullopt;
}

std::optional<qint64> AreaData::districtCode(const QString& residence) const {
    const QStringList names = residence.split(QLatin1Char('-'));
    // The text must be exactly province-city-district; a hyphen inside a name makes a fourth part
    // and gives nullopt.
    if (names.size() != 3) return std::nullopt;
    const auto named = [](const QList<AreaNode>& nodes, const QString& name) {
        return std::find_if(nodes.begin(), nodes.end(),
                            [&](const AreaNode& node) { return node.name == name; });
    };
    const auto province = named(_provinces, names[0]);
    if (province == _provinces.end()) return std::nullopt;
    const auto city = named(province->children, names[1]);
    if (city == province->children.end()) return std::nullopt;
    const auto district = named(city->children, names[2]);
    if (district == city->children.end()) return std::nullopt;
    return district->code;
}
