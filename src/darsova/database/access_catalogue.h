#pragma once
// The fixed permission catalogue and the five default roles. They live with the database because
// the seed writes them into every database at start; access control reads them from here too.
#include <QString>
#include <vector>

namespace darsova::db {

// One permission code ("eleves.voir") with its area ("eleves").
struct PermissionCode {
    QString code;
    QString area;
};

// The fixed list of permission codes, in catalogue order (area by area, actions in their order).
class PermissionCatalogue {
  public:
    explicit PermissionCatalogue(std::vector<PermissionCode> codes);
    const std::vector<PermissionCode>& codes() const { return codes_; }
    auto begin() const { return codes_.begin(); }
    auto end() const { return codes_.end(); }
    std::size_t size() const { return codes_.size(); }
    bool contains(const QString& code) const;
    // The code's area, or the empty text for a code outside the catalogue.
    QString area(const QString& code) const;
    // The distinct areas, in catalogue order.
    std::vector<QString> areas() const;

  private:
    std::vector<PermissionCode> codes_;
};

const PermissionCatalogue& PERMISSIONS();

struct DefaultRole {
    QString code;
    QString libelle_fr;
    QString libelle_ar;
    std::vector<QString> permissions;  // catalogue codes, each once
};

// The five roles every database starts with: ADMIN, DIRECTION, SECRETARIAT, COMPTABILITE,
// PEDAGOGIE, in this order.
const std::vector<DefaultRole>& DEFAULT_ROLES();

// The catalogue codes whose text begins with one of the areas immediately followed by a point,
// in catalogue order (not in the order of the given areas).
std::vector<QString> permissions_of_areas(const std::vector<QString>& areas);

}  // namespace darsova::db
