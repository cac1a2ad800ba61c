#pragma once
// The pattern of a text entity set from a pattern text, as keys -312 and
// -308 of multi-line and trace texts give it.
class Dw_Hatch_Type;

// "SOLID", "_SOLID" and "TARNIVEX_OFFSET" (any case) become the pattern's
// name; any other text names it "user_define" and its non-empty
// ";"-separated parts replace the definition lines. A null text changes
// nothing.
void set_pattern_text(Dw_Hatch_Type& pattern, char const* text);
// The names key -308 may set ("SOLID", "_SOLID", "TARNIVEX_OFFSET",
// "TARNIVEX_LOOP", any case); false, nothing changed, for any other.
bool set_pattern_name(Dw_Hatch_Type& pattern, char const* name);
