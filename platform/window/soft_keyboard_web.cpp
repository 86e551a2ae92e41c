#include <emscripten.h>

#include "platform/window/soft_keyboard.hpp"

// Called by the page's hidden text field (below), on the main thread between frames.
extern "C" EMSCRIPTEN_KEEPALIVE void rcflight_keyboard_text(rc::Input* input, const char* utf8) {
  input->type_text(utf8);
}
extern "C" EMSCRIPTEN_KEEPALIVE void rcflight_keyboard_backspace(rc::Input* input) {
  input->press_key(rc::UiKey::Backspace);
}

namespace rc {

void SoftKeyboard::show(bool on) {
  // A key a physical keyboard sends reaches SDL's own handlers (text and backspace), so only
  // what arrives while no such key is down, or finishes a composition, is passed on. The field keeps one
  // character, so the keyboard's backspace always has something to delete.
  MAIN_THREAD_EM_ASM(
      {
        let field = document.getElementById("rcflight-keyboard");
        if (!field) {
          field = document.createElement("input");
          field.id = "rcflight-keyboard";
          field.type = "text";
          field.autocomplete = "off";
          field.setAttribute("autocapitalize", "off");
          field.setAttribute("aria-hidden", "true");
          field.style.cssText =
              "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;font-size:16px;";
          document.body.appendChild(field);
          let keyed = false;
          const reset = function() {
            field.value = " ";
            field.setSelectionRange(1, 1);
          };
          field.addEventListener(
              "keydown", function(e) { keyed = e.keyCode != 229 && e.key != "Unidentified"; });
          field.addEventListener(
              "keyup", function() { keyed = false; });
          field.addEventListener(
              "compositionend", function(e) {
                if (e.data)
                  Module.ccall("rcflight_keyboard_text", null, [ "number", "string" ], [ field.rcInput, e.data ]);
                reset();
              });
          field.addEventListener(
              "input", function(e) {
                if (e.isComposing) return;
                if (!keyed) {
                  if (e.inputType && e.inputType.startsWith("delete"))
                    Module.ccall("rcflight_keyboard_backspace", null, ["number"], [field.rcInput]);
                  else if (e.data && e.inputType != "insertCompositionText")
                    Module.ccall("rcflight_keyboard_text", null, [ "number", "string" ], [ field.rcInput, e.data ]);
                }
                reset();
              });
        }
        field.rcInput = $0;
        if ($1) {
          field.value = " ";
          field.focus({preventScroll : true});
        } else {
          field.blur();
        }
      },
      &input_, on);
}

}  // namespace rc
