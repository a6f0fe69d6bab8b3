// The page host's snapshot of the current document: its token, address, body
// text, resolved link addresses, readiness, and whether it is large.
//
// The host calls this function with its limits, in this order, and reads the
// object it returns. It runs in the application world, out of the page's own
// scripts' reach. The token marks the document: a new document has none
// until the first run.
//
// innerText lays the whole document out, which for a page of many megabytes
// costs the renderer gigabytes. A document past nodeLimit nodes or textLimit
// characters of text is large: it is read without layout, its text nodes in
// document order (at most walkLimit nodes), line breaks at blocks and <br>, at
// most textLimit characters (the readers need the text near the labels, at
// the top). So is one with more than frameLimit frames, whose documents the
// renderer holds besides. With stopLarge (during a crawl) a large document
// still loading is stopped where it is.
//
// Blanks are kept where the tag, the inline style or a stylesheet rule keeps
// them; pages lay labels out so. Computed styles would make the renderer
// style the whole large document: the rules that set white-space are looked
// up in the stylesheets instead and matched by selector, the later rule
// winning (a page that needs specificity to settle it is not one we read).
(function (nodeLimit, textLimit, frameLimit, stopLarge, walkLimit) {
  var token = window.__quorvanaDocument;
  if (!token) {
    token = String(Date.now()) + ':' + Math.random();
    window.__quorvanaDocument = token;
  }
  function fitsLayout(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
    var nodes = 0, chars = 0;
    for (var n = walker.currentNode; n; n = walker.nextNode()) {
      if (++nodes > nodeLimit) return false;
      if (n.nodeType === 3 && (chars += n.length) > textLimit) return false;
    }
    return true;
  }
  // White-space modes: collapse all blanks, keep them all, keep only newlines.
  var COLLAPSE = 0, KEEP = 1, LINES = 2;
  function modeOf(value, inherited) {
    if (!value || value === 'inherit') return inherited;
    if (value === 'pre-line') return LINES;
    return /^(pre|break-spaces)/.test(value) ? KEEP : COLLAPSE;
  }
  // [selector, white-space] of every rule that sets it, in cascade order.
  function whiteSpaceRules() {
    var rules = [];
    function scan(list) {
      for (var i = 0; i < list.length && rules.length < 200; ++i) {
        var r = list[i];
        if (r.selectorText && r.style && r.style.whiteSpace) {
          rules.push([r.selectorText, r.style.whiteSpace]);
        } else if (r.cssRules && (!r.media || window.matchMedia(r.media.mediaText).matches)) {
          scan(r.cssRules);
        }
      }
    }
    for (var i = 0; i < document.styleSheets.length; ++i) {
      try {
        scan(document.styleSheets[i].cssRules);
      } catch (e) {
        // another origin's stylesheet: its rules cannot be read
      }
    }
    return rules;
  }
  function plainText(root) {
    var SKIP = /^(script|style|noscript|template|head|title|iframe|frame|object|embed|video|audio|canvas|svg|select|datalist|textarea|math)$/i;
    var PARAGRAPH = /^(p|h[1-6])$/i;
    var BLOCK = /^(address|article|aside|blockquote|caption|center|dd|details|dialog|dir|div|dl|dt|fieldset|figcaption|figure|footer|form|header|hgroup|hr|legend|li|listing|main|menu|nav|ol|plaintext|pre|section|summary|table|tbody|tfoot|thead|tr|ul|xmp)$/i;
    var PRE = /^(pre|listing|plaintext|xmp)$/i;
    var rules = whiteSpaceRules();
    var anyRule = rules.map(function (r) { return r[0]; }).join(',');
    function elementMode(el, inherited) {
      var value = PRE.test(el.tagName) ? 'pre' : '';
      if (anyRule) {
        try {
          if (el.matches(anyRule)) {
            for (var i = 0; i < rules.length; ++i) {
              if (el.matches(rules[i][0])) value = rules[i][1];
            }
          }
        } catch (e) {
          // a selector this engine does not take
        }
      }
      if (el.style && el.style.whiteSpace) value = el.style.whiteSpace;
      return modeOf(value, inherited);
    }
    // fresh: the last thing put was a line break; a blank after it goes.
    var parts = [], size = 0, breaks = 0, space = false, any = false, fresh = false, visited = 0;
    function put(s) {
      if (any && breaks) s = (breaks > 1 ? '\n\n' : '\n') + s;
      else if (any && space && !fresh) s = ' ' + s;
      if (size + s.length > textLimit) s = s.slice(0, textLimit - size);
      breaks = 0; space = false; any = true; fresh = fresh && s === '';
      parts.push(s); size += s.length;
    }
    function lineBreak() {
      put('');
      parts.push('\n'); size += 1;
      fresh = true;
    }
    function edge(tag) {
      var need = PARAGRAPH.test(tag) ? 2 : BLOCK.test(tag) ? 1 : 0;
      if (any && need > breaks) breaks = need;
    }
    function collapsed(data) {
      var s = data.replace(/[ \t\n\r\f]+/g, ' ');
      if (s === '') return;
      if (s.charAt(0) === ' ') { space = true; s = s.slice(1); }
      if (s === '') return;
      var trail = s.charAt(s.length - 1) === ' ';
      if (trail) s = s.slice(0, -1);
      put(s);
      space = trail;
    }
    function text(data, mode) {
      if (mode === KEEP) {
        if (data) put(data);
      } else if (mode === LINES) {
        var lines = data.split('\n');
        for (var i = 0; i < lines.length; ++i) {
          if (i) { space = false; lineBreak(); }
          collapsed(lines[i]);
          if (i < lines.length - 1) space = false;
        }
      } else {
        collapsed(data);
      }
    }
    var modes = [COLLAPSE], mode = COLLAPSE;
    var node = root.firstChild;
    while (node && size < textLimit && ++visited <= walkLimit) {
      if (node.nodeType === 3) {
        text(node.data, mode);
      } else if (node.nodeType === 1 && !SKIP.test(node.tagName)) {
        var tag = node.tagName;
        if (/^br$/i.test(tag)) {
          lineBreak();
        } else {
          edge(tag);
          if (node.firstChild) {
            mode = elementMode(node, mode);
            modes.push(mode);
            node = node.firstChild;
            continue;
          }
          edge(tag);
        }
      }
      while (node && !node.nextSibling) {
        node = node.parentNode;
        if (!node || node === root) { node = null; break; }
        modes.pop();
        mode = modes[modes.length - 1];
        edge(node.tagName);
      }
      if (node) node = node.nextSibling;
    }
    return parts.join('');
  }
  var body = document.body;
  var links = null;
  if (document.links) {
    links = [];
    for (var i = 0; i < document.links.length; ++i) links.push(String(document.links[i].href));
  }
  var text = null, large = window.frames.length > frameLimit;
  if (body) {
    large = large || !fitsLayout(body);
    text = large ? plainText(body) : body.innerText;
  }
  // Here, not by the browser: the parser goes on with what has arrived.
  if (large && stopLarge && document.readyState === 'loading') window.stop();
  return {token: token, href: String(location.href), text: text,
          links: links, ready: document.readyState, large: large};
})
