<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>AuthorPanel</name>
    <message>
        <source>Hide (F9)</source>
        <translation>隠す (F9)</translation>
    </message>
    <message>
        <source>score %1, flags %2</source>
        <translation>スコア %1、フラグ %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>The story&apos;s folders are back.</source>
        <translation>ストーリーのフォルダーが戻りました。</translation>
    </message>
    <message>
        <source>%1 is gone from the story folder; the watch goes on waiting for it to come back.</source>
        <translation>%1 がストーリーフォルダーから消えました。戻るまで監視を続けます。</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 を読めません。</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 を書き込めません: %2。</translation>
    </message>
    <message>
        <source>%1 is kept as it was; the next save of %2 is written again.</source>
        <translation>%1 は元のままです。次に %2 を保存すると書き直します。</translation>
    </message>
    <message>
        <source>%1 plays from line %2.</source>
        <translation>%1 を %2 行目から再生しています。</translation>
    </message>
    <message>
        <source>%1 plays.</source>
        <translation>%1 を再生しています。</translation>
    </message>
    <message>
        <source>%1 is over: %2. The window waits for a change to its source, its event file or a picture or sound it names.</source>
        <translation>%1 が終わりました: %2。ソース、イベントファイル、またはそこで使う画像や音が変わるのを待っています。</translation>
    </message>
    <message>
        <source>%1 is a link or no plain file; the watch writes only plain files of the story folder.</source>
        <translation>%1 がリンクか通常のファイルではありません。監視はストーリーフォルダーの通常のファイルにしか書き込みません。</translation>
    </message>
    <message>
        <source>The checker finds nothing in this event.</source>
        <translation>このイベントにチェッカーの指摘はありません。</translation>
    </message>
    <message>
        <source>Nothing was skipped so far.</source>
        <translation>ここまでに飛ばされたものはありません。</translation>
    </message>
    <message>
        <source>The save of %1 is not written: %2 as it was before the save is kept and plays on.</source>
        <translation>%1 の保存は書き込まれません。保存の前の %2 がそのまま残り、再生が続きます。</translation>
    </message>
    <message>
        <source>Line %1 is past the end of %2, which has %3 lines: every statement of it runs without waiting, and the play ends.</source>
        <translation>%1 行目は %2（%3 行）の終わりより後です。すべての文が待たずに実行され、再生は終わります。</translation>
    </message>
</context>
<context>
    <name>Checker</name>
    <message>
        <source>error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>note</source>
        <translation>注記</translation>
    </message>
    <message>
        <source>columns %1 to the end</source>
        <translation>%1 桁目から行末</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>%1 桁目</translation>
    </message>
    <message>
        <source>columns %1-%2</source>
        <translation>%1〜%2 桁目</translation>
    </message>
    <message>
        <source>%1 or less</source>
        <translation>%1 以下</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1〜%2</translation>
    </message>
    <message>
        <source>%1 or more</source>
        <translation>%1 以上</translation>
    </message>
    <message>
        <source>day %1</source>
        <translation>%1 日目</translation>
    </message>
    <message>
        <source>restart, day select, day %1</source>
        <translation>再起動、日付選択、%1 日目</translation>
    </message>
    <message>
        <source>day select, day %1</source>
        <translation>日付選択、%1 日目</translation>
    </message>
    <message>
        <source>restart, day select, </source>
        <translation>再起動、日付選択、</translation>
    </message>
    <message>
        <source>ending ibent/%1: %2</source>
        <translation>エンディング ibent/%1: %2</translation>
    </message>
    <message>
        <source>day select, day %1: %2</source>
        <translation>日付選択、%1 日目: %2</translation>
    </message>
    <message>
        <source>Endings: not analysed; ibent/%1 has too many distinct states.</source>
        <translation>エンディング: 解析していません。ibent/%1 の状態の数が多すぎます。</translation>
    </message>
    <message>
        <source>Endings: not analysed; day %1 has too many distinct states.</source>
        <translation>エンディング: 解析していません。%1 日目の状態の数が多すぎます。</translation>
    </message>
    <message>
        <source>Scores at the end of each day, over every combination of answers:</source>
        <translation>各日の終わりのスコア (すべての答えの組み合わせ):</translation>
    </message>
    <message>
        <source>  day %1: %2 to %3</source>
        <translation>  %1 日目: %2〜%3</translation>
    </message>
    <message>
        <source>  rank %1 (score %2, ibent/%3): %4</source>
        <translation>  ランク %1 (スコア %2、ibent/%3): %4</translation>
    </message>
    <message>
        <source>not reachable</source>
        <translation>到達できません</translation>
    </message>
    <message>
        <source>Endings after day 7 played through the next-day dialog (where only that reaches them, with the program started again before a day):</source>
        <translation>翌日ダイアログを通って 7 日目を遊んだ後のエンディング (それでしか到達しない場合は、ある日の前にプログラムを起動し直した遊び方):</translation>
    </message>
    <message>
        <source>Endings after day 7 replayed from day select (score %1 to %2; where only that reaches them, after an ending of the same run):</source>
        <translation>日付選択から 7 日目を遊び直した後のエンディング (スコア %1〜%2。それでしか到達しない場合は、同じ起動中のエンディングの後):</translation>
    </message>
    <message>
        <source>Not played: an earlier day chosen in day select with the flags of a later day of the same run.</source>
        <translation>試していない遊び方: 同じ起動中の後の日のフラグを持ったまま、日付選択で前の日を選ぶこと。</translation>
    </message>
    <message>
        <source>%1 statements played over merged states (equal score and flags are played once).</source>
        <translation>%1 個の文を、まとめた状態の上で実行しました (スコアとフラグが同じ状態は一度だけ実行します)。</translation>
    </message>
    <message>
        <source>this sprite set loads it into slot %1</source>
        <translation>このスプライト設定がスロット %1 に読み込みます</translation>
    </message>
    <message>
        <source>day select can start any day on a new game window, so an event loads the sprites it shows itself</source>
        <translation>日付選択は新しいゲーム画面でどの日からでも始められるため、イベントは表示するスプライトを自分で読み込む必要があります</translation>
    </message>
    <message>
        <source>%1 %2 does not exist%3</source>
        <translation>%1 %2%3 が見つかりません</translation>
    </message>
    <message>
        <source>; %1 differs only in case</source>
        <translation>。%1 は大文字と小文字だけが違います</translation>
    </message>
    <message>
        <source>did you mean %1?</source>
        <translation>もしかして %1 ?</translation>
    </message>
    <message>
        <source>%1 %2 is %3, not a regular file; the game cannot open it</source>
        <translation>%1 %2 は通常のファイルではなく%3です。ゲームは開けません</translation>
    </message>
    <message>
        <source>%1 %2 is a link that leads out of the application folder, to %3; the game plays it, but a copy of the folder lacks it</source>
        <translation>%1 %2 はアプリケーションフォルダーの外 (%3) を指すリンクです。ゲームは再生しますが、フォルダーをコピーすると失われます</translation>
    </message>
    <message>
        <source>the sound name %1 leaves snd/; nothing is played</source>
        <translation>音の名前 %1 は snd/ の外を指しています。何も再生されません</translation>
    </message>
    <message>
        <source> (slot %1)</source>
        <translation> (スロット %1)</translation>
    </message>
    <message>
        <source>no slot</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>slot 0</source>
        <translation>スロット 0</translation>
    </message>
    <message>
        <source>slots 0 to %1</source>
        <translation>スロット 0〜%1</translation>
    </message>
    <message>
        <source>the sprite set is %1 characters long and names %2, but it also loads %3 into slots %4 to %5; give the later slots character 0 (61 characters in all) to leave them alone</source>
        <translation>%1 文字のスプライト設定 (指定は%2) ですが、%3 をスロット %4〜%5 にも読み込みます。後のスロットをそのままにするには、キャラクター 0 を指定してください (全体で 61 文字)</translation>
    </message>
    <message>
        <source>a pause of 0 seconds ends at once</source>
        <translation>0 秒の待ちはすぐに終わります</translation>
    </message>
    <message>
        <source>the pause is %1 seconds, but a pause is 1 to %2 seconds; the game keeps the timer&apos;s last interval instead: the pause or title card (2 seconds) before it, in this event or an earlier one, and none at all on a new game window, where the pause ends at once</source>
        <translation>待ちが %1 秒ですが、待ちは 1〜%2 秒です。ゲームは代わりにタイマーに最後に設定された間隔を使います。このイベントか前のイベントで直前にあった待ちかタイトルカード (2 秒) の間隔で、新しいゲーム画面では間隔がなく、待ちはすぐに終わります</translation>
    </message>
    <message>
        <source>the message needs %1%2 lines at the message area&apos;s font and width, but %3 fit; it is cut off from %4 on</source>
        <translation>メッセージ欄のフォントと幅では、このメッセージに %2 行%1が必要ですが、収まるのは %3 行です。%4 から後は切れます</translation>
    </message>
    <message>
        <source>more than </source>
        <translation>超</translation>
    </message>
    <message>
        <source>answer %1 at line %2</source>
        <translation>%2 行目で答え %1</translation>
    </message>
    <message>
        <source>flag %1 %2 at line %3</source>
        <translation>%3 行目でフラグ %1 が%2</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>set</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>sprite %1 (%2)</source>
        <translation>スプライト %1 (%2)</translation>
    </message>
    <message>
        <source>%1 is not in a slot the character statement reaches: its search stops at slot %2, which no earlier J statement of this event fills, so the column shows no character</source>
        <translation>%1 はキャラクター文が探すスロットにありません。探索はスロット %2 で止まり、そこはこのイベントの前の J 文が埋めていないため、その列には誰も表示されません</translation>
    </message>
    <message>
        <source>%1 is in none of the 20 slots, so the character statement shows the sprite of slot 0</source>
        <translation>%1 は 20 個のスロットのどれにもないため、キャラクター文はスロット 0 のスプライトを表示します</translation>
    </message>
    <message>
        <source> (after %1)</source>
        <translation> (%1 の後)</translation>
    </message>
    <message>
        <source>flag %1 is set here but no K statement of the story tests it</source>
        <translation>フラグ %1 をここで設定していますが、ストーリーのどの K 文も調べていません</translation>
    </message>
    <message>
        <source>flag %1 is tested here but no L statement of the story sets it to a value other than 0, so block 2 never runs</source>
        <translation>フラグ %1 をここで調べていますが、ストーリーのどの L 文も 0 以外の値にしないため、ブロック 2 は実行されません</translation>
    </message>
    <message>
        <source>too many distinct scores and flags to follow; the endings were not analysed</source>
        <translation>スコアとフラグの組み合わせが多すぎて追えません。エンディングは解析していません</translation>
    </message>
    <message>
        <source>%1 cannot be reached by playing days 1 to 7 in one run of the program: the score after day 7 is %2 to %3 there, and it needs %4</source>
        <translation>1 回の起動で 1〜7 日目を遊んでも%1に到達できません。7 日目の後のスコアは %2〜%3 で、必要なのは %4です</translation>
    </message>
    <message>
        <source>with the program started again and a day chosen in day select, every flag clear, it is reached: %1</source>
        <translation>プログラムを起動し直し、日付選択で日を選ぶと (フラグはすべてオフ) 到達します: %1</translation>
    </message>
    <message>
        <source>%1 cannot be reached by playing days 1 to 7: the score after day 7 is %2 to %3, and it needs %4; every combination of answers was played, in one run of the program and with it started again before any of days 2 to 6</source>
        <translation>1〜7 日目を遊んでも%1に到達できません。7 日目の後のスコアは %2〜%3 で、必要なのは %4です。1 回の起動でも、2〜6 日目のどの前で起動し直しても、すべての答えの組み合わせを試しました</translation>
    </message>
    <message>
        <source>a replay of day 7 from day select reaches it: %1</source>
        <translation>日付選択から 7 日目を遊び直すと到達します: %1</translation>
    </message>
    <message>
        <source>a replay of day 7 from day select after an ending reaches it: %1</source>
        <translation>エンディングの後に日付選択から 7 日目を遊び直すと到達します: %1</translation>
    </message>
    <message>
        <source>nor does day 7 replayed from day select, with the flags of day 6, with none after a restart, or with those an ending left; not played: an earlier day chosen in day select with the flags of a later day of the same run</source>
        <translation>日付選択から 7 日目を遊び直しても (6 日目のフラグ、再起動後のフラグなし、エンディングが残したフラグのどれでも) 到達しません。試していない遊び方: 同じ起動中の後の日のフラグを持ったまま、日付選択で前の日を選ぶこと</translation>
    </message>
    <message>
        <source>Messages were not measured (no display fonts).</source>
        <translation>メッセージの長さは測っていません (表示用のフォントがありません)。</translation>
    </message>
    <message>
        <source>%1 error</source>
        <translation>エラー %1 件</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>エラー %1 件</translation>
    </message>
    <message>
        <source>%1 warning</source>
        <translation>警告 %1 件</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>警告 %1 件</translation>
    </message>
    <message>
        <source>%1, %2.</source>
        <comment>errors, warnings</comment>
        <translation>%1、%2。</translation>
    </message>
    <message>
        <source>an empty text</source>
        <translation>空のテキスト</translation>
    </message>
    <message>
        <source>%1 instead, left by the slot before it</source>
        <translation>代わりに前のスロットが残した %1</translation>
    </message>
    <message>
        <source>%1 instead: a statement inside a block starts afresh, with 0 and empty texts</source>
        <translation>代わりに %1 (ブロックの中の文は 0 と空のテキストから始まります)</translation>
    </message>
    <message>
        <source>%1 instead, as nothing earlier in the event has set it</source>
        <translation>代わりに %1 (イベントの前の文が設定していないため)</translation>
    </message>
    <message>
        <source>%1 instead, left by line %2</source>
        <translation>代わりに %2 行目が残した %1</translation>
    </message>
    <message>
        <source>the line ends before the %1 (%2); the game shows %3</source>
        <translation>%1 (%2) の前で行が終わっています。ゲームは%3 を表示します</translation>
    </message>
    <message>
        <source>decimal digits</source>
        <translation>10 進数字</translation>
    </message>
    <message>
        <source>a digit</source>
        <translation>1 桁の数字</translation>
    </message>
    <message>
        <source>%1 digits</source>
        <translation>%1 桁の数字</translation>
    </message>
    <message>
        <source>the line ends before the %1 (%2); the game uses %3</source>
        <translation>%1 (%2) の前で行が終わっています。ゲームは%3 を使います</translation>
    </message>
    <message>
        <source>the %1 %2 (%3) is not %4; the game reads it as %5</source>
        <translation>%1 %2 (%3) が%4ではありません。ゲームは %5 と読みます</translation>
    </message>
    <message>
        <source>the %1 %2 (%3) is not a number; the game uses %4</source>
        <translation>%1 %2 (%3) が数ではありません。ゲームは%4 を使います</translation>
    </message>
    <message>
        <source>slot %1 </source>
        <translation>スロット %1 の</translation>
    </message>
    <message>
        <source>blocks nested deeper than %1 levels: the game does not execute this statement</source>
        <translation>ブロックが %1 段より深く入れ子になっています。ゲームはこの文を実行しません</translation>
    </message>
    <message>
        <source>the file ends before the %1 caption lines of the choice</source>
        <translation>選択肢の %1 行の見出しの前でファイルが終わっています</translation>
    </message>
    <message>
        <source>the end of the file</source>
        <translation>ファイルの終わり</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>with answer %1</source>
        <translation>答え %1 のとき</translation>
    </message>
    <message>
        <source>when flag %1 is %2</source>
        <translation>フラグ %1 が%2のとき</translation>
    </message>
    <message>
        <source>block %1 of %2 runs past the end of the file: its length is %3 but the file ends after %4 of its statements</source>
        <translation>%2のブロック %1 がファイルの終わりを越えています。長さは %3 ですが、ファイルはその %4 個目の文で終わります</translation>
    </message>
    <message>
        <source>%1 in block %2 spans %3 lines; a block length counts statements when the block runs, lines when it is skipped</source>
        <translation>ブロック %2 の中の%1が %3 行にわたっています。ブロックの長さは、実行するときは文の数、飛ばすときは行の数として数えられます</translation>
    </message>
    <message>
        <source>%1 %2 goes on at %3 instead of %4: block %5 spans %6 lines, but skipping it passes over %7</source>
        <translation>%1、%2は %4ではなく %3から続きます。ブロック %5 は %6 行ありますが、飛ばすと %7 行進みます</translation>
    </message>
    <message>
        <source>&quot;rufunari-check --write-events ibent .&quot; in the story folder</source>
        <translation>「rufunari-check --write-events ibent .」(ストーリーフォルダーで実行)</translation>
    </message>
    <message>
        <source>%1 has not been written from this source, so %2 plays as an empty event; write it with %3</source>
        <translation>%1 がこのソースから書き出されていないため、%2は空のイベントとして再生されます。%3 で書き出してください</translation>
    </message>
    <message>
        <source>%1 is not this source as it stands, and the game plays %1; write it again with %2</source>
        <translation>%1 が今のこのソースと一致しませんが、ゲームは %1 を再生します。%2 で書き出し直してください</translation>
    </message>
    <message>
        <source>%1; the event file cannot hold it</source>
        <translation>%1。イベントファイルには入れられません</translation>
    </message>
    <message>
        <source>the event file is UTF-8 text, but the game reads code page 932 and would show its Japanese as other characters; rename it %1 to keep it as a source and write the event file with %2, or convert it with &quot;iconv -f UTF-8 -t CP932 %3.rfn &gt; %3&quot;</source>
        <translation>イベントファイルが UTF-8 のテキストですが、ゲームはコードページ 932 として読むため、日本語が別の文字で表示されます。ソースとして残すなら %1 に名前を変えて %2 でイベントファイルを書き出すか、「iconv -f UTF-8 -t CP932 %3.rfn &gt; %3」で変換してください</translation>
    </message>
    <message>
        <source>%1: no story folder with an ibent folder in it</source>
        <translation>%1: ibent フォルダーを含むストーリーフォルダーではありません</translation>
    </message>
    <message>
        <source>%1: error: cannot be read</source>
        <translation>%1: エラー: 読めません</translation>
    </message>
    <message>
        <source>%1: no sources ibent/00.rfn to ibent/10.rfn</source>
        <translation>%1: ソース ibent/00.rfn〜ibent/10.rfn がありません</translation>
    </message>
    <message>
        <source>%1: cannot make the folder</source>
        <translation>%1: フォルダーを作れません</translation>
    </message>
    <message>
        <source>%1: is not a folder; nothing was written</source>
        <translation>%1: フォルダーではありません。何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: is a folder, not an event file; nothing was written</source>
        <translation>%1: イベントファイルではなくフォルダーです。何も書き込んでいません</translation>
    </message>
    <message>
        <source>%1: cannot make a folder beside it to write in: %2; nothing was written</source>
        <translation>%1: 書き込み用のフォルダーを隣に作れません: %2。何も書き込んでいません</translation>
    </message>
    <message>
        <source>; the event files are as they were</source>
        <translation>。イベントファイルは元のままです</translation>
    </message>
    <message>
        <source>%1: cannot write: %2</source>
        <translation>%1: 書き込めません: %2</translation>
    </message>
    <message>
        <source>%1: cannot be kept in the new folder: %2</source>
        <translation>%1: 新しいフォルダーに残せません: %2</translation>
    </message>
    <message>
        <source>%1: cannot be replaced: %2</source>
        <translation>%1: 置き換えられません: %2</translation>
    </message>
    <message>
        <source>the introductions</source>
        <translation>導入</translation>
    </message>
    <message>
        <source>the rank %1 ending</source>
        <translation>ランク %1 のエンディング</translation>
    </message>
    <message>
        <source>event %1</source>
        <translation>イベント %1</translation>
    </message>
    <message>
        <source>a link that leads nowhere</source>
        <translation>リンク切れ</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>no regular file</source>
        <translation>通常のファイル以外</translation>
    </message>
    <message>
        <source>the event file is %1, not a regular file: the game cannot open it and plays %2 as an empty event</source>
        <translation>イベントファイルが通常のファイルではなく%1です。ゲームは開けず、%2を空のイベントとして再生します</translation>
    </message>
    <message>
        <source>event file missing: %1 plays as an empty event</source>
        <translation>イベントファイルが見つかりません。%1は空のイベントとして再生されます</translation>
    </message>
    <message>
        <source>the event file is a link that leads out of the application folder, to %1; the game plays it, but a copy of the folder lacks it</source>
        <translation>イベントファイルはアプリケーションフォルダーの外 (%1) を指すリンクです。ゲームは再生しますが、フォルダーをコピーすると失われます</translation>
    </message>
    <message>
        <source>bytes that are not code page 932; the game shows U+FFFD here</source>
        <translation>コードページ 932 ではないバイトがあります。ゲームはここに U+FFFD を表示します</translation>
    </message>
    <message>
        <source>character %1 (%2) has no code page 932 form</source>
        <translation>文字 %1 (%2) はコードページ 932 で表せません</translation>
    </message>
    <message>
        <source>character %1 (%2) has no code page 932 form: the game would read it as %3 (%4)</source>
        <translation>文字 %1 (%2) はコードページ 932 で表せません。ゲームは %3 (%4) と読みます</translation>
    </message>
    <message>
        <source>bytes that are not UTF-8</source>
        <translation>UTF-8 ではないバイトがあります</translation>
    </message>
    <message>
        <source>%1:%2:%3: error: %4</source>
        <translation>%1:%2:%3: エラー: %4</translation>
    </message>
    <message>
        <source>rank %1: %2</source>
        <translation>ランク %1: %2</translation>
    </message>
    <message>
        <source>day</source>
        <translation>日</translation>
    </message>
    <message>
        <source>rank %1 ahead from</source>
        <translation>ランク %1 に届くスコア</translation>
    </message>
    <message>
        <source>flags set</source>
        <translation>設定するフラグ</translation>
    </message>
    <message>
        <source>flags tested</source>
        <translation>調べるフラグ</translation>
    </message>
    <message>
        <source>not played</source>
        <translation>未試行</translation>
    </message>
    <message>
        <source>endings: %1</source>
        <translation>エンディング: %1</translation>
    </message>
    <message>
        <source>after an ending: %1</source>
        <translation>エンディングの後: %1</translation>
    </message>
    <message>
        <source>day 7 replayed</source>
        <translation>7 日目の遊び直し</translation>
    </message>
    <message>
        <source>Day 7 replayed: from every score after day 6, also with the program started again before a day, with that run&apos;s flags or none.</source>
        <translation>7 日目の遊び直し: 6 日目の後のすべてのスコアから。ある日の前にプログラムを起動し直した場合も含み、フラグはその起動のもの、またはなし。</translation>
    </message>
    <message>
        <source>Day %1 has too many distinct states; the days from it on are not played.</source>
        <translation>%1 日目の状態の数が多すぎます。その日から後は試していません。</translation>
    </message>
    <message>
        <source>The purple line: a score of %1 or more after day 6 sets flag %2 before day 7.</source>
        <translation>紫の線: 6 日目の後のスコアが %1 以上なら、7 日目の前にフラグ %2 がオンになります。</translation>
    </message>
</context>
<context>
    <name>LanguageServer</name>
    <message>
        <source>a message needs a method that is a string and an id that is a number or a string</source>
        <translation>メッセージには文字列の method と、数か文字列の id が必要です</translation>
    </message>
    <message>
        <source>%1 came after shutdown</source>
        <translation>shutdown の後に %1 が来ました</translation>
    </message>
    <message>
        <source>initialize comes first</source>
        <translation>最初に initialize が必要です</translation>
    </message>
    <message>
        <source>%1 is not served</source>
        <translation>%1 には対応していません</translation>
    </message>
    <message>
        <source>%1 is longer than %2 characters, far more than an event file holds; it is not checked.</source>
        <translation>%1 は %2 文字を超えていて、イベントファイルとしては長すぎます。チェックしません。</translation>
    </message>
    <message>
        <source>%1 stories are open already; %2 of %3 is not checked until all the files of one of them are closed.</source>
        <translation>すでに %1 個のストーリーを開いています。どれかのファイルをすべて閉じるまで、%3 の %2 はチェックしません。</translation>
    </message>
    <message>
        <source>a message without a readable Content-Length header</source>
        <translation>読める Content-Length ヘッダーのないメッセージです</translation>
    </message>
    <message>
        <source>not a message</source>
        <translation>メッセージではありません</translation>
    </message>
    <message>
        <source>(empty)</source>
        <translation>(空)</translation>
    </message>
    <message>
        <source>| slot | columns | character | pose | picture |
|---|---|---|---|---|
</source>
        <translation>| スロット | 桁 | キャラクター | ポーズ | 画像 |
|---|---|---|---|---|
</translation>
    </message>
    <message>
        <source> (missing)</source>
        <translation> (見つかりません)</translation>
    </message>
    <message>
        <source>| field | columns | as written | the game reads |
|---|---|---|---|
</source>
        <translation>| フィールド | 桁 | 書かれた内容 | ゲームが読む値 |
|---|---|---|---|
</translation>
    </message>
    <message>
        <source>(past the end)</source>
        <translation>(行末より後)</translation>
    </message>
    <message>
        <source>cannot be read: the value before stays</source>
        <translation>読めません。前の値のままです</translation>
    </message>
    <message>
        <source>
Reads `%1`%2.</source>
        <translation>
`%1` を読みます%2。</translation>
    </message>
    <message>
        <source>, which is missing</source>
        <translation> (見つかりません)</translation>
    </message>
    <message>
        <source>
Shows `%1`%2, which the sprite set at line %3 loads into slot %4.</source>
        <translation>
`%1`%2 を表示します。%3 行目のスプライト設定がスロット %4 に読み込みます。</translation>
    </message>
    <message>
        <source>
Shows the sprite of tag %1 (`%2`) once a sprite set has loaded it; no sprite set above in this file does.</source>
        <translation>
タグ %1 のスプライト (`%2`) を、スプライト設定が読み込んだ後に表示します。このファイルでここより上のスプライト設定は読み込んでいません。</translation>
    </message>
    <message>
        <source>
The sound name `%1` leaves `snd/`: the game plays nothing and only stops the sound still playing.</source>
        <translation>
音の名前 `%1` は `snd/` の外を指しています。ゲームは何も再生せず、鳴っている音を止めるだけです。</translation>
    </message>
    <message>
        <source>The open documents would hold more than %1 characters; %2 of %3 is not checked until others are closed.</source>
        <translation>開いている文書が合わせて %1 文字を超えます。ほかの文書を閉じるまで、%3 の %2 はチェックしません。</translation>
    </message>
</context>
<context>
    <name>Play</name>
    <message>
        <source>snd/%1 cannot be played; nothing is heard</source>
        <translation>snd/%1 を再生できません。何も鳴りません</translation>
    </message>
    <message>
        <source>the sound name &quot;%1&quot; leaves snd/; nothing is heard</source>
        <translation>音の名前「%1」は snd/ の外を指しています。何も鳴りません</translation>
    </message>
    <message>
        <source>%1 cannot be loaded; %2</source>
        <translation>%1 を読み込めません。%2</translation>
    </message>
    <message>
        <source>the stage keeps its picture</source>
        <translation>舞台は今の画像のままです</translation>
    </message>
    <message>
        <source>the view keeps its picture</source>
        <translation>一枚絵は今の画像のままです</translation>
    </message>
    <message>
        <source>the mask keeps its picture</source>
        <translation>マスクは今の画像のままです</translation>
    </message>
    <message>
        <source>%1: the replay cannot reach wait %2; the run stops</source>
        <translation>%1: 再生し直しが %2 番目の待ちに届きません。実行を止めます</translation>
    </message>
    <message>
        <source>the %1 &quot;%2&quot; does not decode</source>
        <translation>%1「%2」を読めません</translation>
    </message>
    <message>
        <source>the line ends before the %1</source>
        <translation>%1の前で行が終わっています</translation>
    </message>
    <message>
        <source>%1: %2; %3 uses %4</source>
        <translation>%1: %2。%3は %4 を使います</translation>
    </message>
    <message>
        <source>%1: cannot be opened; the event plays as an empty one</source>
        <translation>%1: 開けません。イベントは空として再生されます</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示します。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションを含むヘルプを表示します。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>バージョン情報を表示します。</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>使い方: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>引数:</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[オプション]</translation>
    </message>
    <message>
        <source>Unknown option &apos;%1&apos;.</source>
        <translation>不明なオプション &apos;%1&apos; です。</translation>
    </message>
    <message>
        <source>Unknown options: %1.</source>
        <translation>不明なオプション: %1。</translation>
    </message>
    <message>
        <source>Missing value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後に値がありません。</translation>
    </message>
    <message>
        <source>Unexpected value after &apos;%1&apos;.</source>
        <translation>&apos;%1&apos; の後に余分な値があります。</translation>
    </message>
</context>
<context>
    <name>Rules</name>
    <message>
        <source>A number field holds something that is not a number, so the game uses the value an earlier field left.</source>
        <translation>数のフィールドに数でないものがあり、ゲームは前のフィールドが残した値を使います。</translation>
    </message>
    <message>
        <source>A number field is not decimal digits filling its width; the game still reads a number from it.</source>
        <translation>数のフィールドが幅いっぱいの 10 進数字ではありません。ゲームはそれでも数として読みます。</translation>
    </message>
    <message>
        <source>A line ends before one of its statement&apos;s fields, so the game uses the value an earlier field left.</source>
        <translation>文のフィールドの前で行が終わっていて、ゲームは前のフィールドが残した値を使います。</translation>
    </message>
    <message>
        <source>A block holds a statement of more than one line, so skipping the block goes on at another line than running it.</source>
        <translation>ブロックに複数行の文があり、ブロックを飛ばしたときと実行したときで続く行が違います。</translation>
    </message>
    <message>
        <source>A block of a choice or a flag branch is longer than what is left of the event file.</source>
        <translation>選択肢かフラグ分岐のブロックが、イベントファイルの残りより長くなっています。</translation>
    </message>
    <message>
        <source>The event file ends before the caption lines of a choice.</source>
        <translation>選択肢の見出しの行の前でイベントファイルが終わっています。</translation>
    </message>
    <message>
        <source>Blocks are nested deeper than the game goes; it does not execute the statements there.</source>
        <translation>ブロックの入れ子がゲームの扱える深さを超えています。そこの文は実行されません。</translation>
    </message>
    <message>
        <source>An event file holds bytes that are not code page 932; the game shows U+FFFD for them.</source>
        <translation>イベントファイルにコードページ 932 ではないバイトがあります。ゲームはそこに U+FFFD を表示します。</translation>
    </message>
    <message>
        <source>An event file of ibent/00 to ibent/10 is missing, so its event plays as an empty one.</source>
        <translation>ibent/00〜ibent/10 のイベントファイルが見つからず、そのイベントは空として再生されます。</translation>
    </message>
    <message>
        <source>An event file is a folder, a FIFO, a device, a socket or a broken link; the game plays it as an empty event.</source>
        <translation>イベントファイルがフォルダー、FIFO、デバイス、ソケット、リンク切れのどれかです。ゲームは空のイベントとして再生します。</translation>
    </message>
    <message>
        <source>A picture or sound that a statement names does not exist under that exact name.</source>
        <translation>文が指定する画像や音が、その名前どおりには見つかりません。</translation>
    </message>
    <message>
        <source>A picture or sound that a statement names is not a regular file; the game cannot open it.</source>
        <translation>文が指定する画像や音が通常のファイルではありません。ゲームは開けません。</translation>
    </message>
    <message>
        <source>A file of the story is a link that leads out of the application folder; a copy of the folder lacks it.</source>
        <translation>ストーリーのファイルがアプリケーションフォルダーの外を指すリンクです。フォルダーをコピーすると失われます。</translation>
    </message>
    <message>
        <source>A sound name leads out of snd/; the game plays nothing.</source>
        <translation>音の名前が snd/ の外を指しています。ゲームは何も再生しません。</translation>
    </message>
    <message>
        <source>A character statement looks for a sprite that no slot it reaches holds on some way through the event.</source>
        <translation>キャラクター文が探すスプライトが、イベントの進み方によっては、探すどのスロットにもありません。</translation>
    </message>
    <message>
        <source>A sprite set line shorter than a full one loads its last sprite into the later slots too.</source>
        <translation>全体より短いスプライト設定の行は、最後のスプライトを後のスロットにも読み込みます。</translation>
    </message>
    <message>
        <source>A message needs more lines than the message box shows at the game&apos;s font; the rest is cut off.</source>
        <translation>メッセージがゲームのフォントでメッセージ欄に収まる行数を超えています。残りは切れます。</translation>
    </message>
    <message>
        <source>A flag is set but no flag branch of the story tests it.</source>
        <translation>フラグを設定していますが、ストーリーのどのフラグ分岐も調べていません。</translation>
    </message>
    <message>
        <source>A flag is tested but nothing in the story sets it, so the branch&apos;s block 2 never runs.</source>
        <translation>フラグを調べていますが、ストーリーのどこも設定しないため、分岐のブロック 2 は実行されません。</translation>
    </message>
    <message>
        <source>An ending cannot be reached by playing days 1 to 7 in one run of the program.</source>
        <translation>1 回の起動で 1〜7 日目を遊んでも到達できないエンディングがあります。</translation>
    </message>
    <message>
        <source>The story has too many distinct scores and flags to follow; the endings were not analysed.</source>
        <translation>ストーリーのスコアとフラグの組み合わせが多すぎて追えません。エンディングは解析していません。</translation>
    </message>
    <message>
        <source>An event file holds UTF-8 text, not code page 932; the game shows its Japanese as other characters.</source>
        <translation>イベントファイルがコードページ 932 ではなく UTF-8 のテキストです。ゲームは日本語を別の文字で表示します。</translation>
    </message>
    <message>
        <source>A source holds a character that has no code page 932 form, or would read back as another, or bytes that are not UTF-8.</source>
        <translation>ソースに、コードページ 932 で表せない文字、読み戻すと別の文字になる文字、または UTF-8 ではないバイトがあります。</translation>
    </message>
    <message>
        <source>The event file beside a source is missing or is not that source as it stands; the game without --story plays the event file.</source>
        <translation>ソースの隣のイベントファイルがないか、今のソースと一致しません。--story なしのゲームはイベントファイルを再生します。</translation>
    </message>
    <message>
        <source>A pause is not 1 to 32 seconds; the game pauses as long as the timer was last set, or not at all.</source>
        <translation>待ちが 1〜32 秒ではありません。ゲームはタイマーに最後に設定された時間だけ待つか、まったく待ちません。</translation>
    </message>
</context>
<context>
    <name>Statements</name>
    <message>
        <source>scene name</source>
        <translation>シーン名</translation>
    </message>
    <message>
        <source>character id</source>
        <translation>キャラクター番号</translation>
    </message>
    <message>
        <source>pose number</source>
        <translation>ポーズ番号</translation>
    </message>
    <message>
        <source>stage column</source>
        <translation>立ち位置の列</translation>
    </message>
    <message>
        <source>view name</source>
        <translation>一枚絵の名前</translation>
    </message>
    <message>
        <source>view type</source>
        <translation>一枚絵の種類</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒数</translation>
    </message>
    <message>
        <source>sound name</source>
        <translation>音の名前</translation>
    </message>
    <message>
        <source>block 1 length</source>
        <translation>ブロック 1 の長さ</translation>
    </message>
    <message>
        <source>block 2 length</source>
        <translation>ブロック 2 の長さ</translation>
    </message>
    <message>
        <source>amount</source>
        <translation>増減</translation>
    </message>
    <message>
        <source>marker index</source>
        <translation>マーカー番号</translation>
    </message>
    <message>
        <source>speaker column</source>
        <translation>話し手の列</translation>
    </message>
    <message>
        <source>message text</source>
        <translation>メッセージの文</translation>
    </message>
    <message>
        <source>title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>flag index</source>
        <translation>フラグ番号</translation>
    </message>
    <message>
        <source>flag value</source>
        <translation>フラグの値</translation>
    </message>
    <message>
        <source>scene</source>
        <translation>シーン</translation>
    </message>
    <message>
        <source>the scene statement</source>
        <translation>シーン文</translation>
    </message>
    <message>
        <source>character</source>
        <translation>キャラクター</translation>
    </message>
    <message>
        <source>the character statement</source>
        <translation>キャラクター文</translation>
    </message>
    <message>
        <source>view</source>
        <translation>一枚絵</translation>
    </message>
    <message>
        <source>the view statement</source>
        <translation>一枚絵の文</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>待ち</translation>
    </message>
    <message>
        <source>the pause</source>
        <translation>待ち</translation>
    </message>
    <message>
        <source>sound</source>
        <translation>音</translation>
    </message>
    <message>
        <source>the sound statement</source>
        <translation>音の文</translation>
    </message>
    <message>
        <source>choice</source>
        <translation>選択肢</translation>
    </message>
    <message>
        <source>the choice</source>
        <translation>選択肢</translation>
    </message>
    <message>
        <source>affection</source>
        <translation>好感度</translation>
    </message>
    <message>
        <source>the affection statement</source>
        <translation>好感度の文</translation>
    </message>
    <message>
        <source>message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>the message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>title card</source>
        <translation>タイトルカード</translation>
    </message>
    <message>
        <source>the title card</source>
        <translation>タイトルカード</translation>
    </message>
    <message>
        <source>sprite set</source>
        <translation>スプライト設定</translation>
    </message>
    <message>
        <source>the sprite set</source>
        <translation>スプライト設定</translation>
    </message>
    <message>
        <source>flag branch</source>
        <translation>フラグ分岐</translation>
    </message>
    <message>
        <source>the flag branch</source>
        <translation>フラグ分岐</translation>
    </message>
    <message>
        <source>set flag</source>
        <translation>フラグ設定</translation>
    </message>
    <message>
        <source>the flag statement</source>
        <translation>フラグ設定の文</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>何もしない</translation>
    </message>
    <message>
        <source>the empty statement</source>
        <translation>空の文</translation>
    </message>
    <message>
        <source>the scene picture</source>
        <translation>シーンの画像</translation>
    </message>
    <message>
        <source>the view picture</source>
        <translation>一枚絵の画像</translation>
    </message>
    <message>
        <source>the view mask</source>
        <translation>一枚絵のマスク</translation>
    </message>
    <message>
        <source>the sound</source>
        <translation>音</translation>
    </message>
    <message>
        <source>the sprite</source>
        <translation>スプライト</translation>
    </message>
</context>
<context>
    <name>rufunari</name>
    <message>
        <source>Play event file ibent/NN (00 to 10) and end.</source>
        <translation>イベントファイル ibent/NN (00〜10) を再生して終わります。</translation>
    </message>
    <message>
        <source>The score the event starts with (default 0).</source>
        <translation>イベント開始時のスコア (既定値 0)。</translation>
    </message>
    <message>
        <source>Flag F (0 to 9) holds V (0 to 9) when the event starts; may be given more than once.</source>
        <translation>イベント開始時にフラグ F (0〜9) を V (0〜9) にします。何度でも指定できます。</translation>
    </message>
    <message>
        <source>Play the story in DIR (its ibent/, img/ and snd/) instead of the one beside the game; its progress is kept apart from the game&apos;s own.</source>
        <translation>ゲームの隣のストーリーではなく、DIR のストーリー (その ibent/、img/、snd/) を遊びます。進行状況はゲーム本来のものとは別に保存します。</translation>
    </message>
    <message>
        <source>With --event: play the event again whenever its file, or a picture or sound it names, changes; a save of a source ibent/NN.rfn is written to its event file and plays again at the line being played. End with the close box.</source>
        <translation>--event と一緒に: イベントファイルか、そこで使う画像や音が変わるたびにイベントを再生し直します。ソース ibent/NN.rfn を保存するとイベントファイルに書き出し、再生中の行から再生し直します。閉じるボタンで終わります。</translation>
    </message>
    <message>
        <source>With --event: start with the stage as it stands at line N of the event file; the statements before it run without waiting.</source>
        <translation>--event と一緒に: イベントファイルの N 行目の時点の舞台から始めます。それより前の文は待たずに実行します。</translation>
    </message>
    <message>
        <source>ルフナリ, a seven-day diary adventure game. Without options it starts on its title screen.
For story authors, --event plays one event file in the game window and ends; progress is neither read nor stored. --story plays the story of another folder, with progress of its own.</source>
        <translation>ルフナリ — 七日間の日記アドベンチャーゲーム。オプションなしではタイトル画面から始まります。
ストーリーの作者向けに、--event はゲーム画面でイベントファイルを一つ再生して終わります (進行状況は読みも保存もしません)。--story は別のフォルダーのストーリーを、専用の進行状況で遊びます。</translation>
    </message>
    <message>
        <source>rufunari: unexpected argument &quot;%1&quot;</source>
        <translation>rufunari: 余分な引数「%1」があります</translation>
    </message>
    <message>
        <source>rufunari: --line %1: the line is a whole number from 1</source>
        <translation>rufunari: --line %1: 行は 1 以上の整数です</translation>
    </message>
    <message>
        <source>rufunari: --score, --flag, --watch and --line go with --event</source>
        <translation>rufunari: --score、--flag、--watch、--line は --event と一緒に使います</translation>
    </message>
    <message>
        <source>rufunari: no display to open the game&apos;s window on</source>
        <translation>rufunari: ゲーム画面を開くディスプレイがありません</translation>
    </message>
    <message>
        <source>--event %1: the event number is 00 to 10</source>
        <translation>--event %1: イベント番号は 00〜10 です</translation>
    </message>
    <message>
        <source>--score %1: the score is a whole number from -32768 to 32767</source>
        <translation>--score %1: スコアは -32768〜32767 の整数です</translation>
    </message>
    <message>
        <source>--flag %1: a flag is given as F=V, flag F and value V each 0 to 9</source>
        <translation>--flag %1: フラグは F=V (フラグ F と値 V はそれぞれ 0〜9) で指定します</translation>
    </message>
    <message>
        <source>--story %1: no story folder with an ibent folder in it</source>
        <translation>--story %1: ibent フォルダーを含むストーリーフォルダーではありません</translation>
    </message>
</context>
<context>
    <name>rufunari-check</name>
    <message>
        <source>Checks the event files in APP_FOLDER/ibent and the pictures and sounds they name; a source ibent/NN.rfn (UTF-8) is checked in place of the event file ibent/NN.
Exit status: 0 no errors, 1 errors, 2 cannot run.</source>
        <translation>APP_FOLDER/ibent のイベントファイルと、そこで使う画像や音をチェックします。ソース ibent/NN.rfn (UTF-8) があれば、イベントファイル ibent/NN の代わりにそれをチェックします。
終了ステータス: 0 エラーなし、1 エラーあり、2 実行できない。</translation>
    </message>
    <message>
        <source>Count warnings as errors.</source>
        <translation>警告をエラーとして数えます。</translation>
    </message>
    <message>
        <source>Print the findings only (text format).</source>
        <translation>指摘だけを表示します (text 形式)。</translation>
    </message>
    <message>
        <source>Print the report as text (the default), sarif (SARIF 2.1.0) or json.</source>
        <translation>レポートを text (既定)、sarif (SARIF 2.1.0)、json のどれかで出力します。</translation>
    </message>
    <message>
        <source>Also draw the week&apos;s scores, endings and flags into an SVG file.</source>
        <translation>一週間のスコア、エンディング、フラグの図も SVG ファイルに描きます。</translation>
    </message>
    <message>
        <source>Serve an editor as a Language Server Protocol server on standard input and output: findings as you type, hover, completion, go to file.</source>
        <translation>標準入出力で Language Server Protocol のサーバーとしてエディターに応えます (入力中の指摘、ホバー、補完、ファイルへ移動)。</translation>
    </message>
    <message>
        <source>Instead of checking, write the code page 932 event file NN into FOLDER for each source ibent/NN.rfn; nothing is written if a character cannot be.</source>
        <translation>チェックの代わりに、ソース ibent/NN.rfn ごとにコードページ 932 のイベントファイル NN を FOLDER に書き出します。書けない文字が一つでもあれば何も書きません。</translation>
    </message>
    <message>
        <source>The application folder (default: the game&apos;s, beside this program).</source>
        <translation>アプリケーションフォルダー (既定: このプログラムの隣にあるゲームのもの)。</translation>
    </message>
    <message>
        <source>rufunari-check: standard input or output cannot be opened for the language server</source>
        <translation>rufunari-check: 言語サーバー用に標準入出力を開けません</translation>
    </message>
    <message>
        <source>rufunari-check: unknown format &quot;%1&quot;; use text, sarif or json</source>
        <translation>rufunari-check: 不明な形式「%1」です。text、sarif、json のどれかを使ってください</translation>
    </message>
    <message>
        <source>rufunari-check: one application folder at most</source>
        <translation>rufunari-check: アプリケーションフォルダーは一つまでです</translation>
    </message>
    <message>
        <source>wrote %1</source>
        <translation>%1 を書き出しました</translation>
    </message>
    <message>
        <source>rufunari-check: %1: no application folder with an ibent folder in it</source>
        <translation>rufunari-check: %1: ibent フォルダーを含むアプリケーションフォルダーではありません</translation>
    </message>
    <message>
        <source>The week of %1</source>
        <translation>%1 の一週間</translation>
    </message>
    <message>
        <source>rufunari-check: cannot write the chart %1: %2</source>
        <translation>rufunari-check: 図 %1 を書き込めません: %2</translation>
    </message>
</context>
</TS>
