#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// One report reason; built by the client, never received. index counts from 0.
struct ReportModel {
    static constexpr const char* entityName = "ReportModel";

    std::optional<QString> title;
    std::optional<qint64> index;

    static auto fields() {
        return std::tuple{
            EntityField{"title", &ReportModel::title},
            EntityField{"index", &ReportModel::index},
        };
    }

    bool operator==(const ReportModel&) const = default;
};
