// Stencil drawing with an alpha threshold: fragments that are not more opaque
// than the threshold leave no mark.
precision mediump float;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_alpha_threshold;

void main() {
  vec4 color = v_color * texture2D(u_texture, v_texCoord);
  if (color.a <= u_alpha_threshold) discard;
  gl_FragColor = color;
}
