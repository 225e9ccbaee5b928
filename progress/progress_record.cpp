#include "progress/progress_record.h"

namespace Module1 {

qint16 day_Cnt = 0;
qint16 game_Rank = 0;
qint16 t_Love = 0;
std::array<qint16, 7> t_Love2{};
std::array<qint16, 11> ev_Flag{};

void resetProgressRecord()
{
    day_Cnt = 0;
    game_Rank = 0;
    t_Love = 0;
    t_Love2.fill(0);
    ev_Flag.fill(0);
}

} // namespace Module1
