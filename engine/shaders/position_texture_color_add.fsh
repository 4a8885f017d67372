// Texture times vertex colour, plus a colour of its own; all premultiplied by
// alpha. A picture fading through a colour is one pass: the vertex colour is
// the picture's share, u_add_color the colour's.
precision mediump float;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

uniform sampler2D u_texture;
uniform lowp vec4 u_add_color;

void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord) + u_add_color;
}
