#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// One region of the area picker with its sub-regions.
struct AreaNode {
    qint64 code = 0;
    QString name;
    QList<AreaNode> children;

    // Defaulted after the class: the comparison of its own list needs the class complete.
    bool operator==(const AreaNode&) const;
};

inline bool AreaNode::operator==(const AreaNode&) const = default;

// The provinces, cities and districts of mainland China with their administrative codes, read once from the
// built-in resource.
class AreaData {
public:
    static const AreaData& instance();

    // Reads "code<TAB>name" lines: a 2-digit code starts a province, a 4-digit code a city of the last
    // province, a longer one a district of the last city. Lines that fit nowhere are skipped.
    static AreaData parse(const QByteArray& text);

    const QList<AreaNode>& provinces() const { return _provinces; }

    // Rows of the province, city and district of a district code; none when the code is not a district.
    std::optional<std::array<int, 3>> path(qint64 districtCode) const;
    // The code of the district a residence text names (province, city and district joined by "-"); none
    // when it names no district.
    std::optional<qint64> districtCode(const QString& residence) const;

private:
    QList<AreaNode> _provinces;
};
