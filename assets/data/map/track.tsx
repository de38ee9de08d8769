<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="track" tilewidth="960" tileheight="30" tilecount="1" columns="1">
 <image source="../diceng.png" width="960" height="30"/>
</tileset>
