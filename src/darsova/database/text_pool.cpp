/*
 * Looks each cell up by its UTF-8 bytes, so a QString is built only for a text's first occurrence.
 */
#include "darsova/database/text_pool.h"

namespace darsova::db {

const QString& TextPool::shared(const Statement& st, int col) {
    const std::string_view bytes = st.column_utf8(col);
    if (const auto it = texts_.find(bytes); it != texts_.end()) return it->second;
    return texts_.emplace(std::string(bytes), st.column_text(col)).first->second;
}

}  // namespace darsova::db
