// The first and the last step of Bloom.cs.
Shader "Bloom" {
    Properties { _MainTex ("Picture", any) = "" {} }
    SubShader {
        ZTest Always ZWrite Off Cull Off Fog { Mode Off }

        // Keeps what is bright.
        Pass { SetTexture [_MainTex] { constantColor (0.66, 0.66, 0.66, 0) combine texture - constant double } }
        // Lightens the destination, the less the lighter it is.
        Pass { Blend OneMinusDstColor One SetTexture [_MainTex] { combine texture } }
    }
}
