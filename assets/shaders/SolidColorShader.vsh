// Solid-colour program of the pixel hit test: the sprite's quad as usual.
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform mat4 u_projection;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
}
