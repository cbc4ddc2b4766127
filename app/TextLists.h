#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

// A list of the core's UTF-8 names (speeds, parity names, device ports) as a list box takes them.
inline QStringList TextList(std::span<const std::string_view> names) {
    QStringList list;
    for (const std::string_view name : names)
        list << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return list;
}
