#pragma once
// The keys of the generic property interface (Dw_Object's get_ and set_
// slots): points from −1, reals from −100, integers from −200, strings from
// −300. A point getter also takes an index ≥ 0 for a vertex. Dw_Drawable
// answers the keys of every entity (the extents, the general attributes,
// the layer and line type, the note); each class adds the keys of its own
// members. A key a class does not answer is neutral: the origin, 0, null,
// and a setter changes nothing.
// clang-format off
enum Dw_Key : int {
  // Points.
  kKeyStart = -1,            // start point, first vertex
  kKeyEnd = -2,              // end point, last vertex
  kKeyCentre = -3,           // centre; the extents' centre for an entity without one
  kKeyMiddle = -4,           // middle point; the extents' centre for an entity without one
  kKeyTextPosition = -5,     // a text's insertion point
  kKeyInsertion = -6,        // a reference's insertion point, a picture's centre
  kKeyBoxLeftTop = -9,       // corners of the extents
  kKeyBoxRightBottom = -10,
  kKeyBoxLeftBottom = -13,
  kKeyBoxRightTop = -14,
  kKeyStartTangent = -15,
  kKeyEndTangent = -16,

  // Reals.
  kKeyLength = -100,         // length, circumference or perimeter
  kKeyArea = -101,
  kKeyAngle = -102,          // direction, sweep or turn, in radians
  kKeyRadius = -103,         // an ellipse's minor radius
  kKeyMajorRadius = -104,
  kKeyGlobalWidth = -105,    // a polyline's width
  kKeyScaleX = -106,
  kKeyScaleY = -107,
  kKeyScaleZ = -108,
  kKeyBoxWidth = -109,       // of the extents, or a picture's own size; a multi-line text's wrap width
  kKeyBoxHeight = -110,
  kKeyTextAngle = -111,      // a text's turn, in radians
  kKeyTextHeight = -112,
  kKeyWidthFactor = -113,    // a text's width factor
  kKeyObliqueAngle = -115,   // a text's slant, in radians
  kKeyCharSpace = -116,      // the gap between the characters of arc and trace texts
  kKeyLeftOffset = -117,     // an arc text's free length at its end angle
  kKeyRightOffset = -118,    // an arc text's free length at its start angle
  kKeyArcOffset = -119,      // an arc text's distance from its arc
  kKeyStartAngle = -120,
  kKeyEndAngle = -121,
  kKeyLineScale = -122,
  kKeyPatternScale = -123,   // of a hatch, or a group's first hatch member
  kKeyWidth = -124,          // the general width attribute
  kKeyPointSize = -125,
  kKeyLineSpacingFactor = -126,
  kKeyStartOffset = -127,    // a trace text's length left free at the start of its path
  kKeyEndOffset = -128,      // ... and at its end
  kKeyMeasurement = -129,    // a dimension's measured value
  kKeyFirstParameter = -130,  // the part of its owner curve a trace text follows
  kKeySecondParameter = -131,

  // Integers.
  kKeyColour = -200,         // display colour, 0x00BBGGRR
  kKeyCount = -204,          // vertex count
  kKeyDisplayWidthRead = -205,  // the display width, read only
  kKeyBitmapHeight = -206,   // a picture's pixels
  kKeyBitmapWidth = -207,
  kKeyAlpha = -208,
  kKeyFitCount = -209,       // a spline's fit and control points
  kKeyControlCount = -210,
  kKeyAlignment = -211,      // of arc and trace texts
  kKeyDisplayWidth = -212,
  kKeyPointStyle = -213,
  kKeyLineSpacingStyle = -215,  // of a multi-line text: 1 at least, 2 exactly
  kKeyTransparentCorner = -216,  // set: the colour of pixel (0, 0) becomes transparent
  kKeyShowFlag = -217,       // a reference's display flag
  kKeyPatternType = -218,    // the number kept with a pattern
  kKeyBackColour = -219,
  kKeyFrameInterval = -220,  // an animated picture's milliseconds per frame

  // Strings.
  kKeyFileName = -300,       // a picture's file
  kKeyText = -301,           // a text's characters
  kKeyFontName = -303,       // a text's font
  kKeyLineTypeName = -304,
  kKeyLineTypeDescription = -305,
  kKeyNoText = -306,         // answers null rather than the note
  kKeyBigFontName = -307,    // a text's big font
  kKeyPatternName = -308,
  kKeyBlockName = -309,      // the block a reference shows
  kKeyLayerName = -310,
  kKeyNote = -311,           // every other string key also reads the note
  kKeyPatternText = -312,
};
// clang-format on
