/*
 * Maps a type byte to a new control of the matching class, passing each class the parts of the
 * image environment it uses. Every other type falls back to the script objects. MakeControlFactory
 * wraps this as the list's factory.
 */
#include "controls/control_factory.h"

#include "controls/novu_box.h"
#include "controls/novu_button.h"
#include "controls/novu_cg_label.h"
#include "controls/novu_cinema.h"
#include "controls/novu_edit.h"
#include "controls/novu_fire.h"
#include "controls/novu_gauge.h"
#include "controls/novu_http.h"
#include "controls/novu_images.h"
#include "controls/novu_label.h"
#include "controls/novu_map_image.h"
#include "controls/novu_menu.h"
#include "controls/novu_mes.h"
#include "controls/novu_particle.h"
#include "controls/novu_prev_menu.h"
#include "controls/novu_slider.h"
#include "controls/novu_sound.h"
#include "controls/novu_tile.h"
#include "controls/novu_video.h"
#include "controls/novu_wave.h"
#include "objects/object_factory.h"

namespace novu {

std::unique_ptr<TNovuObject> CreateControl(ObjectList& list, uint8_t type,
                                           const ImageEnvironment& env) {
  // Only the low seven bits pick the case, so a byte with the top bit set builds the same control;
  // the default passes the byte unmasked to MakeScriptObject.
  switch (type & 0x7f) {
    case LT_IMAGES:
      return MakeObject<TNovuImages>(&list, env);
    case LT_TILE:
      return MakeObject<TNovuTile>(&list, env);
    case LT_BOX:
      return MakeObject<TNovuBox>(&list);
    case LT_MES:
      return MakeObject<TNovuMes>(&list, env);
    case LT_SOUND:
      // The sound takes only the media part of the environment, and the box and wave take none of
      // it.
      return MakeObject<TNovuSound>(&list, env.media);
    case LT_BUTTON:
      return MakeObject<TNovuButton>(&list, env);
    case LT_PREVMENU:
      return MakeObject<TNovuPrevMenu>(&list, env);
    case LT_MENU:
      return MakeObject<TNovuMenu>(&list, env);
    case LT_LABEL:
      return MakeObject<TNovuLabel>(&list, env);
    case LT_CGLABEL:
      return MakeObject<TNovuCGLabel>(&list, env);
    case LT_EDIT:
      return MakeObject<TNovuEdit>(&list, env);
    case LT_MEMO:
      return MakeObject<TNovuMemo>(&list, env);
    case LT_SLIDER:
      return MakeObject<TNovuSlider>(&list, env);
    case LT_SCROLLBAR:
      return MakeObject<TNovuScrollbar>(&list, env);
    case LT_GAUGE:
      return MakeObject<TNovuGauge>(&list, env);
    case LT_MAPIMG:
      return MakeObject<TNovuMapImage>(&list, env);
    case LT_VIDEO:
      return MakeObject<TNovuVideo>(&list, env);
    case LT_CINEMA:
      return MakeObject<TNovuCinema>(&list, env);
    case LT_FIRE:
      return MakeObject<TNovuFire>(&list, env);
    case LT_WAVE:
      return MakeObject<TNovuWave>(&list);
    case LT_PARTICLE:
      return MakeObject<TNovuParticle>(&list, env);
    case LT_HTTP:
      // The HTTP control takes the environment's http and state members instead of the whole
      // environment.
      return MakeObject<TNovuHttp>(&list, env.http, env.state);
    default:
      return MakeScriptObject(list, type);
  }
}

TNovuBaseList::Factory MakeControlFactory(ImageEnvironment env) {
  // The lambda holds its own copy of env, so the factory stays usable after the caller's
  // environment is gone.
  return [env](ObjectList& list, uint8_t type) { return CreateControl(list, type, env); };
}

}  // namespace novu
