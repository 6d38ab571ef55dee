/*
 * Builds the what() text as file name, colon and message in UTF-8, and keeps the three parts for
 * callers who need them singly.
 */
#include "store/StoreError.h"

namespace brelova::store {

StoreError::StoreError(const QString& file, const QString& message, int sqliteCode)
    : std::runtime_error(QString(file + QStringLiteral(": ") + message).toStdString()),
      m_file(file), m_message(message), m_code(sqliteCode)
{
}

OpenError::OpenError(const QString& file, Reason reason, const QString& message, int sqliteCode)
    : StoreError(file, message, sqliteCode), m_reason(reason)
{
}

} // namespace brelova::store
