# The icons the framework's widgets draw, in registration order: name, source
# (a Material Symbol name, or "own:" and a file in assets/), and whether the
# drawing keeps its colours. An application adds its own icons from a table
# of its own.
set(TAVIK_CATALOG_ICONS
  "smalltick|check_small|mono"
  "arrowdown|arrow_downward|mono"
  "arrowright|arrow_forward|mono"
  "deltadown|arrow_drop_down|mono"
  "deltaright|arrow_right|mono"
  "palette|palette|mono"
  "search|search|mono"
  "edit|edit|mono"
  "caltoday|today|mono"
  "caltime|schedule|mono"
  "vantrelcheckbox-smalltick|check_small-fill|mono"
  "vantrelhelper-help|help|mono"
  "qim-drawer-dismiss|own:drawerdismiss.svg|mono"
  "calendar-range-up|keyboard_arrow_up|mono"
  "calendar-range-down|keyboard_arrow_down|mono"
)
