// Texture times vertex colour; both are premultiplied by alpha.
precision mediump float;

varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;

uniform sampler2D u_texture;

void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
