// The average of four taps.
Shader "Blur" {
    Properties { _MainTex ("Picture", any) = "" {} }
    SubShader {
        Pass {
            ZTest Always ZWrite Off Cull Off Fog { Mode Off }
            SetTexture [_MainTex] { combine texture }
            SetTexture [_MainTex] { constantColor (0, 0, 0, 0.5) combine texture lerp (constant) previous }
            SetTexture [_MainTex] { constantColor (0, 0, 0, 0.333) combine texture lerp (constant) previous }
            SetTexture [_MainTex] { constantColor (0, 0, 0, 0.25) combine texture lerp (constant) previous }
        }
    }
}
