<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="items" tilewidth="128" tileheight="120" tilecount="25" columns="0">
 <tileoffset x="0" y="-5"/>
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="dici"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="64" height="50" source="items/dici.png"/>
 </tile>
 <tile id="1">
  <properties>
   <property name="fanzhuan" value="4"/>
   <property name="imagename" value="dici"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="64" height="50" source="items/dici.png"/>
 </tile>
 <tile id="2">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="dici_gao"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="48" height="110" source="items/dici_gao.png"/>
 </tile>
 <tile id="3">
  <properties>
   <property name="fanzhuan" value="4"/>
   <property name="imagename" value="dici_gao"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="48" height="110" source="items/dici_gao.png"/>
 </tile>
 <tile id="4">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="ci_chang"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="128" height="30" source="items/ci_chang.png"/>
 </tile>
 <tile id="5">
  <properties>
   <property name="fanzhuan" value="4"/>
   <property name="imagename" value="ci_chang"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="128" height="30" source="items/ci_chang.png"/>
 </tile>
 <tile id="6">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="ciqiu"/>
   <property name="type" value="zhangai"/>
  </properties>
  <image width="50" height="50" source="items/ciqiu.png"/>
 </tile>
 <tile id="7">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="jianzhen"/>
   <property name="type" value="zhangai_jian"/>
  </properties>
  <image width="96" height="40" source="items/jianzhen.png"/>
 </tile>
 <tile id="8">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="huo"/>
   <property name="type" value="zhangai_huo"/>
  </properties>
  <image width="44" height="60" source="items/huo.png"/>
 </tile>
 <tile id="9">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="feibiao"/>
   <property name="type" value="zhangai_feibiao"/>
  </properties>
  <image width="44" height="44" source="items/feibiao.png"/>
 </tile>
 <tile id="10">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="jinbi"/>
   <property name="type" value="money"/>
  </properties>
  <image width="28" height="28" source="items/jinbi.png"/>
 </tile>
 <tile id="11">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="jiasu"/>
   <property name="type" value="speed"/>
  </properties>
  <image width="48" height="48" source="items/jiasu.png"/>
 </tile>
 <tile id="12">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="xitie"/>
   <property name="type" value="automove"/>
  </properties>
  <image width="48" height="48" source="items/xitie.png"/>
 </tile>
 <tile id="13">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="jianqian"/>
   <property name="type" value="jianmoney"/>
  </properties>
  <image width="48" height="48" source="items/jianqian.png"/>
 </tile>
 <tile id="14">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="caocong"/>
   <property name="type" value="ground"/>
  </properties>
  <image width="48" height="20" source="items/caocong.png"/>
 </tile>
 <tile id="15">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="tili"/>
   <property name="type" value="addhp"/>
  </properties>
  <image width="48" height="48" source="items/tili.png"/>
 </tile>
 <tile id="16">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="fuhuo"/>
   <property name="type" value="addfuhuo"/>
  </properties>
  <image width="48" height="48" source="items/fuhuo.png"/>
 </tile>
 <tile id="17">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="wudi"/>
   <property name="type" value="addwudi"/>
  </properties>
  <image width="48" height="48" source="items/wudi.png"/>
 </tile>
 <tile id="18">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="jineng"/>
   <property name="type" value="addskill"/>
  </properties>
  <image width="48" height="48" source="items/jineng.png"/>
 </tile>
 <tile id="19">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="yindao_down"/>
   <property name="type" value="teach-down"/>
  </properties>
  <image width="40" height="120" source="items/yindao_down.png"/>
 </tile>
 <tile id="20">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="yindao_up"/>
   <property name="type" value="teach-up"/>
  </properties>
  <image width="40" height="120" source="items/yindao_up.png"/>
 </tile>
 <tile id="21">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="yindao_jump"/>
   <property name="type" value="teach-jump"/>
  </properties>
  <image width="40" height="120" source="items/yindao_jump.png"/>
 </tile>
 <tile id="22">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="yindao_double"/>
   <property name="type" value="teach-doublejump"/>
  </properties>
  <image width="40" height="120" source="items/yindao_double.png"/>
 </tile>
 <tile id="23">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="yindao_skill"/>
   <property name="type" value="teach-skill"/>
  </properties>
  <image width="40" height="120" source="items/yindao_skill.png"/>
 </tile>
 <tile id="24">
  <properties>
   <property name="fanzhuan" value="0"/>
   <property name="imagename" value="yindao_over"/>
   <property name="type" value="teach-over"/>
  </properties>
  <image width="40" height="120" source="items/yindao_over.png"/>
 </tile>
</tileset>
