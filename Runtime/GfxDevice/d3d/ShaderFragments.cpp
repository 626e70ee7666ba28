/*
 * Defines the vs_2_0 pieces for transforms, texture coordinates, lighting and final colours. They
 * pass results on by value name: position and normal feed the view vector, the reflection and the
 * lights, the lights add into DIFF and SPEC, and the output pieces tint and clamp these into oD0
 * and oD1. The needs lists bring in the geometric values but not the start values of DIFF and
 * SPEC, so a lighting init piece must be added before the lights, and the colour outputs after
 * them.
 */
#include "Runtime/GfxDevice/d3d/ShaderFragments.h"

namespace Vorna::ShaderFragments {

using enum ConstantGroups;

// One dp4 for each component, so c0 to c3 must hold the matrix by rows, whereas kEyePosition takes
// c4 to c7 as columns.
const ShaderFragment kOutputPosition{.input = VertexChannel::Vertex, .constants = ModelViewProjection, .text = R"(
dp4 oPos.x, $IPOS, c0
dp4 oPos.y, $IPOS, c1
dp4 oPos.z, $IPOS, c2
dp4 oPos.w, $IPOS, c3
)"};

const ShaderFragment kObjectPosition{.input = VertexChannel::Vertex, .writes = "OPOS", .text = R"(
mov $O_OPOS, $IPOS
)"};

// Adds up the matrix columns, each scaled by one input component. The light pieces subtract the
// result from c60, so light positions must be given in this same space.
const ShaderFragment kEyePosition{.input = VertexChannel::Vertex, .constants = ModelView, .writes = "CPOS", .text = R"(
mul $O_CPOS, $IPOS.y, c5
mad $O_CPOS, c4, $IPOS.x, $O_CPOS
mad $O_CPOS, c6, $IPOS.z, $O_CPOS
mad $O_CPOS, c7, $IPOS.w, $O_CPOS
)"};

// Leaves out c11, as a direction is not moved. The result keeps the length that the matrix gives
// it, and the light pieces use it as it is.
const ShaderFragment kEyeNormal{.input = VertexChannel::Normal, .constants = NormalMatrix, .writes = "CNOR", .text = R"(
mul $O_CNOR, $INOR.y, c9
mad $O_CNOR, c8, $INOR.x, $O_CNOR
mad $O_CNOR, c10, $INOR.z, $O_CNOR
)"};

// The eye is the origin of this space, so the negated position points to it, and the inverse root
// brings it to length 1: (0, 0, -5) gives 25, then 0.2, then (0, 0, 1). VIEW.w is scratch until
// the last line overwrites it.
const ShaderFragment kViewVector{.needs = {&kEyePosition}, .reads = "CPOS", .writes = "VIEW", .text = R"(
dp3 $O_VIEW.w, $O_CPOS, $O_CPOS
rsq $O_VIEW.w, $O_VIEW.w
mul $O_VIEW, -$O_CPOS, $O_VIEW.w
)"};

// Mirrors the view vector at the normal: 2 * (V . N) * N - V. The doubled cosine sits in REFL.w,
// which is why the other lines write xyz only.
const ShaderFragment kEyeReflection{
    .needs = {&kEyeNormal, &kViewVector}, .reads = "CNOR VIEW", .writes = "REFL", .text = R"(
mov $O_REFL.xyz, $O_VIEW
dp3 $O_REFL.w, $O_REFL, $O_CNOR
add $O_REFL.w, $O_REFL.w, $O_REFL.w
mad $O_REFL.xyz, $O_REFL.w, $O_CNOR, -$O_REFL
)"};

// Divides x and y by 2 * sqrt(x * x + y * y + (z + 1) * (z + 1)) and adds 0.5. The factor 4 under
// the root makes the 2. A reflection of (0, 0, 1) gives 4, then 16, then 0.25, and ends in the
// middle of the map at (0.5, 0.5).
const ShaderFragment kSphereMapCoord{
    .constants = Numbers, .needs = {&kEyeReflection}, .temporaries = 1, .reads = "REFL", .writes = "SPHR", .text = R"(
mul $TMP0.xy, $O_REFL, $O_REFL
add $O_SPHR.w, $TMP0.y, $TMP0.x
add $O_SPHR.z, $O_REFL.z, c45.z
mad $O_SPHR.z, $O_SPHR.z, $O_SPHR.z, $O_SPHR.w
mul $O_SPHR.z, $O_SPHR.z, c45.y
rsq $O_SPHR.z, $O_SPHR.z
mad $O_SPHR.xy, $O_REFL, $O_SPHR.z, c45.w
)"};

const ShaderFragment kTexCoord0{.input = VertexChannel::TexCoord0, .writes = "UV0", .text = R"(
mov $O_UV0, $IUV0
)"};

const ShaderFragment kTexCoord1{.input = VertexChannel::TexCoord1, .writes = "UV1", .text = R"(
mov $O_UV1, $IUV1
)"};

const ShaderFragment kTexOutput{.reads = "$0", .text = R"(
mov oT$PARAM, $I_0
)"};

// Ignores z and adds the fourth column unscaled, as if w were 1. For unit 2 the columns are c20 to
// c23.
const ShaderFragment kTexOutputMatrix2{.constants = TextureMatrices, .temporaries = 1, .reads = "$0", .text = R"(
mul $TMP0, $I_0.y, $TMPARAM1
mad $TMP0, $TMPARAM0, $I_0.x, $TMP0
add oT$PARAM, $TMPARAM3, $TMP0
)"};

// Also scales the third column by z, for values with three components such as REFL.
const ShaderFragment kTexOutputMatrix3{.constants = TextureMatrices, .temporaries = 1, .reads = "$0", .text = R"(
mul $TMP0, $I_0.y, $TMPARAM1
mad $TMP0, $TMPARAM0, $I_0.x, $TMP0
mad $TMP0, $TMPARAM2, $I_0.z, $TMP0
add oT$PARAM, $TMPARAM3, $TMP0
)"};

const ShaderFragment kVertexColorOut{.input = VertexChannel::Color, .text = R"(
mov oD0, $ICOL
)"};

// Black with alpha 1. The lights add to xyz only, so the alpha is still 1 when an output piece
// multiplies it by the material's or the vertex's.
const ShaderFragment kLightingInit{.constants = Numbers, .writes = "DIFF", .text = R"(
mov $O_DIFF, c45.xxxz
)"};

// CNOR.w holds the register offset of the current light, as rep gives the loop body no counter and
// dp3 reads xyz only. It starts at c48.y and grows by 4, the registers of one light: offset 8
// reads c69 and c70. The slt yields 1 only for a cosine above 0, so a light behind the surface
// adds nothing instead of taking light away.
const ShaderFragment kDirectionalLights{.constants = Numbers | Lights,
                                        .needs = {&kEyeNormal},
                                        .temporaries = 1,
                                        .reads = "CNOR",
                                        .writes = "DIFF",
                                        .text = R"(
mov $O_CNOR.w, c48.y
rep i1
  mova a0.x, $O_CNOR.w
  dp3 $TMP0.x, $O_CNOR, c61[a0.x]
  slt $TMP0.w, c45.x, $TMP0.x
  mul $TMP0.xyz, $TMP0.x, c62[a0.x]
  mad $O_DIFF.xyz, $TMP0.w, $TMP0, $O_DIFF
  add $O_CNOR.w, $O_CNOR.w, c45.y
endrep
)"};

const ShaderFragment kPointLights{.constants = Numbers | Lights,
                                  .needs = {&kEyePosition, &kEyeNormal},
                                  .temporaries = 3,
                                  .reads = "CNOR CPOS",
                                  .writes = "DIFF",
                                  .text = R"(
mov $O_CNOR.w, c48.z
rep i2
  mova a0.x, $O_CNOR.w
  add $TMP1.xyz, -$O_CPOS, c60[a0.x]
  dp3 $TMP0.w, $TMP1, $TMP1
  rsq $TMP1.w, $TMP0.w
  mul $TMP1.xyz, $TMP1, $TMP1.w
  dp3 $TMP1.x, $O_CNOR, $TMP1
  slt $TMP1.y, c63[a0.x].z, $TMP0.w
  mov $TMP1.z, c45.z
  mad $TMP0.w, c63[a0.x].w, $TMP0.w, $TMP1.z
  rcp $TMP0.w, $TMP0.w
  mad $TMP0.w, $TMP1.y, -$TMP0.w, $TMP0.w
  sge $TMP1.y, $TMP1.x, c45.x
  mul $TMP2, $TMP1.x, c62[a0.x]
  mul $TMP2, $TMP0.w, $TMP2
  mad $O_DIFF.xyz, $TMP1.y, $TMP2, $O_DIFF
  add $O_CNOR.w, $O_CNOR.w, c45.y
endrep
)"};

// Multiplies the falloff of kPointLights by a cone factor: the cosine to the axis in c61, less
// c63.y, times c63.x, held between 0 and 1. A cosine of 0.9 with 0.8 and 5 gives 0.5. The axis
// product overwrites the x of the light vector, so the product with the normal must come before
// it.
const ShaderFragment kSpotLights{.constants = Numbers | Lights,
                                 .needs = {&kEyePosition, &kEyeNormal},
                                 .temporaries = 3,
                                 .reads = "CNOR CPOS",
                                 .writes = "DIFF",
                                 .text = R"(
mov $O_CNOR.w, c48.x
rep i0
  mova a0.x, $O_CNOR.w
  add $TMP1.xyz, -$O_CPOS, c60[a0.x]
  dp3 $TMP0.w, $TMP1, $TMP1
  rsq $TMP1.w, $TMP0.w
  mul $TMP1.xyz, $TMP1, $TMP1.w
  dp3 $TMP1.w, $O_CNOR, $TMP1
  dp3 $TMP1.x, $TMP1, c61[a0.x]
  add $TMP1.x, $TMP1.x, -c63[a0.x].y
  mul $TMP1.x, $TMP1.x, c63[a0.x].x
  mov $TMP1.z, c45.z
  mad $TMP1.y, c63[a0.x].w, $TMP0.w, $TMP1.z
  rcp $TMP1.y, $TMP1.y
  slt $TMP0.w, c63[a0.x].z, $TMP0.w
  mad $TMP0.w, $TMP0.w, -$TMP1.y, $TMP1.y
  max $TMP1.x, $TMP1.x, c45.x
  min $TMP1.x, $TMP1.x, c45.z
  mul $TMP0.w, $TMP0.w, $TMP1.x
  sge $TMP1.x, $TMP1.w, c45.x
  mul $TMP2, $TMP1.w, c62[a0.x]
  mul $TMP2, $TMP0.w, $TMP2
  mad $O_DIFF.xyz, $TMP1.x, $TMP2, $O_DIFF
  add $O_CNOR.w, $O_CNOR.w, c45.y
endrep
)"};

const ShaderFragment kLightingInitSpecular{.constants = Numbers, .writes = "DIFF SPEC", .text = R"(
mov $O_DIFF, c45.xxxz
mov $O_SPEC, c45.x
)"};

// The highlight comes from the half vector between light and view. nrm must not write to its own
// source, hence the step from TMP0 to TMP1. pow works on the absolute value, so without the max a
// cosine of -0.5 would shine like 0.5. TMP0.w still holds the lit flag, as the lines in between
// write xyz only, and removes highlights from sides that face away.
const ShaderFragment kDirectionalLightsSpecular{.constants = Numbers | Specular | Lights,
                                                .needs = {&kEyeNormal, &kViewVector},
                                                .temporaries = 2,
                                                .reads = "CNOR VIEW",
                                                .writes = "DIFF SPEC",
                                                .text = R"(
mov $O_CNOR.w, c48.y
rep i1
  mova a0.x, $O_CNOR.w
  mov $TMP0.xyz, c61[a0.x]
  dp3 $TMP1.x, $O_CNOR, $TMP0
  slt $TMP0.w, c45.x, $TMP1.x
  mul $TMP1, $TMP1.x, c62[a0.x]
  mad $O_DIFF.xyz, $TMP0.w, $TMP1, $O_DIFF
  add $TMP0.xyz, $TMP0, $O_VIEW
  nrm $TMP1.xyz, $TMP0
  dp3 $TMP1.w, $TMP1, $O_CNOR
  max $TMP1.w, $TMP1.w, c45.x
  pow $TMP1.w, $TMP1.w, c47.w
  mul $TMP1.w, $TMP1.w, $TMP0.w
  mad $O_SPEC.xyz, $TMP1.w, c62[a0.x], $O_SPEC
  add $O_CNOR.w, $O_CNOR.w, c45.y
endrep
)"};

// The cosine and the lit flag are in TMP0 here, not in TMP1 as in kPointLights, because the light
// vector in TMP1.xyz is needed again for the half vector. The highlight takes both the falloff in
// TMP0.w and the flag in TMP0.y.
const ShaderFragment kPointLightsSpecular{.constants = Numbers | Specular | Lights,
                                          .needs = {&kEyePosition, &kEyeNormal, &kViewVector},
                                          .temporaries = 3,
                                          .reads = "CNOR CPOS VIEW",
                                          .writes = "DIFF SPEC",
                                          .text = R"(
mov $O_CNOR.w, c48.z
rep i2
  mova a0.x, $O_CNOR.w
  add $TMP1.xyz, -$O_CPOS, c60[a0.x]
  dp3 $TMP0.w, $TMP1, $TMP1
  rsq $TMP1.w, $TMP0.w
  mul $TMP1.xyz, $TMP1, $TMP1.w
  dp3 $TMP0.x, $O_CNOR, $TMP1
  slt $TMP0.y, c63[a0.x].z, $TMP0.w
  mov $TMP0.z, c45.z
  mad $TMP0.w, c63[a0.x].w, $TMP0.w, $TMP0.z
  rcp $TMP0.w, $TMP0.w
  mad $TMP0.w, $TMP0.y, -$TMP0.w, $TMP0.w
  sge $TMP0.y, $TMP0.x, c45.x
  mul $TMP2, $TMP0.x, c62[a0.x]
  mul $TMP2, $TMP0.w, $TMP2
  mad $O_DIFF.xyz, $TMP0.y, $TMP2, $O_DIFF
  add $TMP2.xyz, $TMP1, $O_VIEW
  nrm $TMP1.xyz, $TMP2
  dp3 $TMP1.w, $TMP1, $O_CNOR
  max $TMP1.w, $TMP1.w, c45.x
  pow $TMP1.w, $TMP1.w, c47.w
  mul $TMP1.w, $TMP1.w, $TMP0.w
  mul $TMP1.w, $TMP1.w, $TMP0.y
  mad $O_SPEC.xyz, $TMP1.w, c62[a0.x], $O_SPEC
  add $O_CNOR.w, $O_CNOR.w, c45.y
endrep
)"};

const ShaderFragment kSpotLightsSpecular{.constants = Numbers | Specular | Lights,
                                         .needs = {&kEyePosition, &kEyeNormal, &kViewVector},
                                         .temporaries = 3,
                                         .reads = "CNOR CPOS VIEW",
                                         .writes = "DIFF SPEC",
                                         .text = R"(
mov $O_CNOR.w, c48.x
rep i0
  mova a0.x, $O_CNOR.w
  add $TMP1.xyz, -$O_CPOS, c60[a0.x]
  dp3 $TMP0.w, $TMP1, $TMP1
  rsq $TMP1.w, $TMP0.w
  mul $TMP1.xyz, $TMP1, $TMP1.w
  dp3 $TMP1.w, $O_CNOR, $TMP1
  dp3 $TMP0.x, $TMP1, c61[a0.x]
  add $TMP0.x, $TMP0.x, -c63[a0.x].y
  mul $TMP0.x, $TMP0.x, c63[a0.x].x
  mov $TMP0.z, c45.z
  mad $TMP0.y, c63[a0.x].w, $TMP0.w, $TMP0.z
  rcp $TMP0.y, $TMP0.y
  slt $TMP0.w, c63[a0.x].z, $TMP0.w
  mad $TMP0.w, $TMP0.w, -$TMP0.y, $TMP0.y
  max $TMP0.x, $TMP0.x, c45.x
  min $TMP0.x, $TMP0.x, c45.z
  mul $TMP0.w, $TMP0.w, $TMP0.x
  sge $TMP0.x, $TMP1.w, c45.x
  mul $TMP2, $TMP1.w, c62[a0.x]
  mul $TMP2, $TMP0.w, $TMP2
  mad $O_DIFF.xyz, $TMP0.x, $TMP2, $O_DIFF
  add $TMP2.xyz, $TMP1, $O_VIEW
  nrm $TMP1.xyz, $TMP2
  dp3 $TMP1.w, $TMP1, $O_CNOR
  max $TMP1.w, $TMP1.w, c45.x
  pow $TMP2.x, $TMP1.w, c47.w
  mul $TMP2.x, $TMP2.x, $TMP0.w
  mul $TMP2.x, $TMP2.x, $TMP0.x
  mad $O_SPEC.xyz, $TMP2.x, c62[a0.x], $O_SPEC
  add $O_CNOR.w, $O_CNOR.w, c45.y
endrep
)"};

// The glow in c44 is added after the tint and leaves alpha alone. Light of 0.8 with c46 at 0.5 and
// c44 at 0.7 makes 1.1, which is cut to 1.
const ShaderFragment kDiffuseOut{.constants = Glow | Numbers | Diffuse, .reads = "DIFF", .text = R"(
mul $O_DIFF, $O_DIFF, c46
add $O_DIFF.xyz, $O_DIFF, c44
min oD0, $O_DIFF, c45.z
)"};

// c47.w is the exponent of the highlight, but SPEC.w is 0 from the start, so it does not show in
// the alpha of oD1.
const ShaderFragment kSpecularOut{.constants = Numbers | Specular, .reads = "SPEC", .text = R"(
mul $O_SPEC, $O_SPEC, c47
min oD1, $O_SPEC, c45.z
)"};

// The vertex colour takes the place of c47 as the tint; the light pieces still read the exponent
// from c47.w.
const ShaderFragment kSpecularOutVertexColor{
    .input = VertexChannel::Color, .constants = Numbers, .reads = "SPEC", .text = R"(
mul $O_SPEC, $O_SPEC, $ICOL
min oD1, $O_SPEC, c45.z
)"};

const ShaderFragment kDiffuseOutVertexDiffuse{
    .input = VertexChannel::Color, .constants = Glow | Numbers, .reads = "DIFF", .text = R"(
mul $O_DIFF, $O_DIFF, $ICOL
add $O_DIFF.xyz, $O_DIFF, c44
min oD0, $O_DIFF, c45.z
)"};

// The vertex colour tints the lights as well as the ambient light in c57. Its alpha becomes the
// output's, since the lines after the first write xyz only.
const ShaderFragment kDiffuseOutVertexAmbientDiffuse{
    .input = VertexChannel::Color, .constants = Glow | Ambient | Numbers, .reads = "DIFF", .text = R"(
mul $O_DIFF, $O_DIFF, $ICOL
mad $O_DIFF.xyz, $ICOL, c57, $O_DIFF
add $O_DIFF.xyz, $O_DIFF, c44
min oD0, $O_DIFF, c45.z
)"};

// Here the vertex colour tints only the ambient light; the lights and the alpha take c46.
const ShaderFragment kDiffuseOutVertexAmbient{
    .input = VertexChannel::Color, .constants = Glow | Ambient | Numbers | Diffuse, .reads = "DIFF", .text = R"(
mul $O_DIFF, $O_DIFF, c46
mad $O_DIFF.xyz, $ICOL, c57, $O_DIFF
add $O_DIFF.xyz, $O_DIFF, c44
min oD0, $O_DIFF, c45.z
)"};

const ShaderFragment kDiffuseOutVertexEmission{
    .input = VertexChannel::Color, .constants = Glow | Numbers | Diffuse, .reads = "DIFF", .text = R"(
mul $O_DIFF, $O_DIFF, c46
add $O_DIFF.xyz, c44, $O_DIFF
add $O_DIFF, $O_DIFF, $ICOL
min oD0, $O_DIFF, c45.z
)"};

const ShaderFragment kWhiteColorOut{.constants = Numbers, .text = R"(
mov oD0, c45.z
)"};

} // namespace Vorna::ShaderFragments
