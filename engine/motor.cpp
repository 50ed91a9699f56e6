// The engine's own reset, so that every place that loads a scene starts from the same state.
#include "engine/motor.h"

#include "engine/areas.h"
#include "engine/calendario.h"
#include "engine/mapa.h"
#include "engine/umbrales.h"

#include <cstring>

static void reiniciacalculos()
{
    std::memset(estad, 0, sizeof estad);
    std::memset(maskanual, 0, sizeof maskanual);
    std::memset(tramosdias, 0, sizeof tramosdias);
    std::memset(multdiastramo, 0, sizeof multdiastramo);
    std::memset(tramosmeses, 0, sizeof tramosmeses);
    clips = 0;
    clipon = 0;
    std::memset(xyclip, 0, sizeof xyclip);
    std::memset(porclip, 0, sizeof porclip);
    std::memset(hclip, 0, sizeof hclip);
    pintarec = AREA_NINGUNA;
    areacompleta();
    limhsoldia = limhsmbdia = chkhsoldia = chkhsmbdia = 0;
}

void reiniciamotor()
{
    iniciamapas();
    reiniciacalculos();
}

void reiniciamotorsinhoras()
{
    iniciasumasluz();
    reiniciacalculos();
}
