// The picture of the page: Graphviz (@viz-js/viz, in WebAssembly) lays out
// the DOT text that floseq-dot writes and draws it as SVG, in this worker so
// that a large network's layout never holds up the page.
//
// Message from the page: {id, dot}. Answer: {id, svg} or {id, error}.
"use strict";
importScripts("viz-global.js");

const viz = Viz.instance();

self.onmessage = async (event) => {
  const {id, dot} = event.data;
  try {
    const instance = await viz;
    postMessage({id, svg: instance.renderString(dot, {format: "svg", engine: "dot"})});
  } catch (e) {
    postMessage({id, error: String(e && e.message ? e.message : e)});
  }
};
