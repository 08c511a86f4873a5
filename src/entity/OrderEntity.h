/*
 * Models the answer to an order lookup: OrderEntity wraps one optional OrderData, whose members
 * are optional in turn. Both types expose their members as a tuple of name and member-pointer
 * pairs, so generic code can visit them without knowing the type.
 */
#pragma once

#include <QString>
#include <optional>
#include <tuple>

#include "EntityField.h"

// A payment order. status: 10 paid, 30 failed.
struct OrderData {
    static constexpr const char* entityName = "OrderData";

    std::optional<qint64> appId;
    std::optional<qint64> channelId;
    std::optional<QString> channelCode;
    std::optional<QString> merchantOrderId;
    std::optional<QString> subject;
    std::optional<QString> body;
    std::optional<QString> notifyUrl;
    // Amounts and the fee rate are integers, so storing them brings in no binary fractions; the
    // type does not record their unit.
    std::optional<qint64> price;
    std::optional<qint64> channelFeeRate;
    std::optional<qint64> channelFeePrice;
    // Held as a plain number, so values other than the two named above the struct can be stored
    // too. An empty status is neither paid nor failed.
    std::optional<qint64> status;
    std::optional<QString> userIp;
    // Times in this type are text, unlike the integer expireTime of LoginData, so the two cannot
    // be compared directly.
    std::optional<QString> expireTime;
    std::optional<QString> successTime;
    std::optional<qint64> extensionId;
    std::optional<QString> no;
    std::optional<qint64> refundPrice;
    std::optional<QString> channelUserId;
    std::optional<QString> channelOrderNo;
    std::optional<qint64> id;
    std::optional<QString> createTime;

    // A member left out of this tuple still takes part in operator== but stays invisible to code
    // that walks fields(), so the two lists must grow together.
    static auto fields() {
        return std::tuple{
            EntityField{"appId", &OrderData::appId},
            EntityField{"channelId", &OrderData::channelId},
            EntityField{"channelCode", &OrderData::channelCode},
            EntityField{"merchantOrderId", &OrderData::merchantOrderId},
            EntityField{"subject", &OrderData::subject},
            EntityField{"body", &OrderData::body},
            EntityField{"notifyUrl", &OrderData::notifyUrl},
            EntityField{"price", &OrderData::price},
            EntityField{"channelFeeRate", &OrderData::channelFeeRate},
            EntityField{"channelFeePrice", &OrderData::channelFeePrice},
            EntityField{"status", &OrderData::status},
            EntityField{"userIp", &OrderData::userIp},
            EntityField{"expireTime", &OrderData::expireTime},
            EntityField{"successTime", &OrderData::successTime},
            EntityField{"extensionId", &OrderData::extensionId},
            EntityField{"no", &OrderData::no},
            EntityField{"refundPrice", &OrderData::refundPrice},
            EntityField{"channelUserId", &OrderData::channelUserId},
            EntityField{"channelOrderNo", &OrderData::channelOrderNo},
            EntityField{"id", &OrderData::id},
            EntityField{"createTime", &OrderData::createTime},
        };
    }

    bool operator==(const OrderData&) const = default;
};

// Answer of the order lookup.
struct OrderEntity {
    static constexpr const char* entityName = "OrderEntity";

    std::optional<qint64> code;
    std::optional<QString> msg;
    std::optional<OrderData> data;

    static auto fields() {
        return std::tuple{
            EntityField{"code", &OrderEntity::code},
            EntityField{"msg", &OrderEntity::msg},
            EntityField{"data", &OrderEntity::data},
        };
    }

    bool operator==(const OrderEntity&) const = default;
};
