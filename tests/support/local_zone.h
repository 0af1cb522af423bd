#pragma once
// Runs a scope in another local time zone (TZ), restored when the scope ends.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace darsova::testing {

class LocalZone {
  public:
    explicit LocalZone(const char* tz)
        : had_previous_(qEnvironmentVariableIsSet("TZ")), previous_(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~LocalZone() {
        if (had_previous_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

  private:
    bool had_previous_;
    QByteArray previous_;
};

// Morocco leaves summer time for Ramadan: in 2024 its clocks went back from 03:00 to 02:00 on
// 10 March and forward from 02:00 to 03:00 on 14 April, so 2024-04-14 02:30 never happened there.
inline constexpr const char* kCasablanca = "Africa/Casablanca";

}  // namespace darsova::testing
