<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi" sourcelanguage="en">
<context>
    <name>AppDelegate</name>
    <message>
        <source>Corvella can&apos;t open its database</source>
        <translation>Corvella không mở được cơ sở dữ liệu của mình</translation>
    </message>
    <message>
        <source>Settings can&apos;t be saved until this is fixed.</source>
        <translation>Không thể lưu cài đặt cho đến khi lỗi này được khắc phục.</translation>
    </message>
    <message>
        <source>The database is at:</source>
        <translation>Cơ sở dữ liệu nằm tại:</translation>
    </message>
    <message>
        <source>Continue Anyway</source>
        <translation>Vẫn tiếp tục</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
</context>
<context>
    <name>KeepAwakeDuration</name>
    <message>
        <source>Until turned off</source>
        <translation>Cho đến khi tắt</translation>
    </message>
    <message>
        <source>15 minutes</source>
        <translation>15 phút</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30 phút</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 giờ</translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation>2 giờ</translation>
    </message>
    <message>
        <source>4 hours</source>
        <translation>4 giờ</translation>
    </message>
    <message>
        <source>15 min</source>
        <translation>15 phút</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 phút</translation>
    </message>
    <message>
        <source>1 h</source>
        <translation>1 giờ</translation>
    </message>
    <message>
        <source>2 h</source>
        <translation>2 giờ</translation>
    </message>
    <message>
        <source>4 h</source>
        <translation>4 giờ</translation>
    </message>
</context>
<context>
    <name>LocalizedAlertText</name>
    <message>
        <source>Scheduled cleanup finished</source>
        <translation>Đã dọn dẹp theo lịch xong</translation>
    </message>
    <message>
        <source>Moved %1 to the Trash from %2 locations.</source>
        <translation>Đã chuyển %1 vào Thùng rác từ %2 vị trí.</translation>
    </message>
    <message>
        <source>Moved %1 to the Trash from 1 location.</source>
        <translation>Đã chuyển %1 vào Thùng rác từ 1 vị trí.</translation>
    </message>
    <message>
        <source>Not fully cleared: %1.</source>
        <translation>Chưa dọn hết: %1.</translation>
    </message>
    <message>
        <source>%1°C (threshold %2°C)</source>
        <translation>%1°C (ngưỡng %2°C)</translation>
    </message>
    <message>
        <source>Battery low</source>
        <translation>Pin yếu</translation>
    </message>
    <message>
        <source>%1% left — plug in the charger</source>
        <translation>Còn %1% — hãy cắm sạc</translation>
    </message>
    <message>
        <source>Your computer is running hot</source>
        <translation>Máy tính của bạn đang nóng</translation>
    </message>
</context>
<context>
    <name>MemoryReliefController</name>
    <message>
        <source>Your computer is running short of memory</source>
        <translation>Máy tính của bạn sắp hết bộ nhớ</translation>
    </message>
    <message>
        <source>Taking the most while you&apos;re not using them: %1. Click to see them and quit what you don&apos;t need.</source>
        <translation>Đang chiếm nhiều bộ nhớ nhất khi bạn không dùng đến: %1. Bấm để xem và thoát những gì bạn không cần.</translation>
    </message>
</context>
<context>
    <name>NotificationManager</name>
    <message>
        <source>View Details</source>
        <translation>Xem chi tiết</translation>
    </message>
</context>
<context>
    <name>PaletteExportFormat</name>
    <message>
        <source>CSS Variables</source>
        <translation>Biến CSS</translation>
    </message>
    <message>
        <source>SwiftUI Color Extension</source>
        <translation>Phần mở rộng màu SwiftUI</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Open Panel</source>
        <translation>Mở bảng điều khiển</translation>
    </message>
    <message>
        <source>Pick Color</source>
        <translation>Lấy màu</translation>
    </message>
    <message>
        <source>Keep Awake</source>
        <translation>Giữ máy thức</translation>
    </message>
    <message>
        <source>Turn Off</source>
        <translation>Tắt</translation>
    </message>
    <message>
        <source>Show Corvella</source>
        <translation>Hiện Corvella</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Cài đặt…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Kiểm tra cập nhật…</translation>
    </message>
    <message>
        <source>Quit Corvella</source>
        <translation>Thoát Corvella</translation>
    </message>
    <message>
        <source>Hide Drop Zone</source>
        <translation>Ẩn Vùng thả</translation>
    </message>
    <message>
        <source>Show Drop Zone</source>
        <translation>Hiện Vùng thả</translation>
    </message>
    <message>
        <source>Pin or Unpin the Window in Front</source>
        <translation>Ghim hoặc bỏ ghim cửa sổ phía trước</translation>
    </message>
</context>
<context>
    <name>SystemStatCards</name>
    <message>
        <source>Loading</source>
        <translation>Đang tải</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Per-core usage</source>
        <translation>Mức dùng từng lõi</translation>
    </message>
    <message numerus="yes">
        <source>%n cores</source>
        <translation>
            <numerusform>%n lõi</numerusform>
        </translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Nhiệt độ</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Không có</translation>
    </message>
    <message>
        <source>GPU</source>
        <translation>GPU</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Hệ thống</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Bình thường</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Khá</translation>
    </message>
    <message>
        <source>Serious</source>
        <translation>Nghiêm trọng</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>Nguy cấp</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Không rõ</translation>
    </message>
    <message>
        <source>Thermal state: %1</source>
        <translation>Trạng thái nhiệt: %1</translation>
    </message>
    <message>
        <source>Fan %1 %2 RPM</source>
        <translation>Quạt %1 %2 vòng/phút</translation>
    </message>
    <message>
        <source>Fan %1 RPM</source>
        <translation>Quạt %1 vòng/phút</translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it.</source>
        <translation>Hệ thống đang làm chậm máy tính để hạ nhiệt.</translation>
    </message>
    <message>
        <source>The system is slowing the computer down to cool it. Using the most CPU: %1.</source>
        <translation>Hệ thống đang làm chậm máy tính để hạ nhiệt. Dùng CPU nhiều nhất: %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n sensors</source>
        <translation>
            <numerusform>%n cảm biến</numerusform>
        </translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Bộ nhớ</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Cảnh báo</translation>
    </message>
    <message>
        <source>Pressure: %1</source>
        <translation>Áp lực: %1</translation>
    </message>
    <message>
        <source>Cached %1</source>
        <translation>Bộ đệm %1</translation>
    </message>
    <message>
        <source>App %1 · Wired %2 · Compressed %3</source>
        <translation>Ứng dụng %1 · Cố định %2 · Nén %3</translation>
    </message>
    <message>
        <source>Swap</source>
        <translation>Bộ nhớ hoán đổi</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>Lưu trữ</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Mạng</translation>
    </message>
    <message>
        <source>Local IP: %1</source>
        <translation>IP cục bộ: %1</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>Đang sạc</translation>
    </message>
    <message>
        <source>On battery</source>
        <translation>Đang dùng pin</translation>
    </message>
    <message>
        <source>%1 until full</source>
        <translation>còn %1 đến khi đầy</translation>
    </message>
    <message>
        <source>%1 remaining</source>
        <translation>còn %1</translation>
    </message>
    <message>
        <source>Maximum Capacity</source>
        <translation>Dung lượng tối đa</translation>
    </message>
    <message>
        <source>Cycle Count</source>
        <translation>Số chu kỳ sạc</translation>
    </message>
    <message>
        <source>Service Recommended</source>
        <translation>Nên bảo dưỡng</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Tình trạng</translation>
    </message>
    <message>
        <source>Uptime</source>
        <translation>Thời gian hoạt động</translation>
    </message>
    <message>
        <source>Since %1</source>
        <translation>Từ %1</translation>
    </message>
</context>
<context>
    <name>corvella::AlwaysOnTopController</name>
    <message>
        <source>Windows can&apos;t be pinned on this desktop: it doesn&apos;t let apps reach other apps&apos; windows.</source>
        <translation>Không ghim được cửa sổ trên môi trường màn hình này: nó không cho ứng dụng truy cập cửa sổ của ứng dụng khác.</translation>
    </message>
    <message>
        <source>Windows can&apos;t be pinned: pinning needs a window manager, and none runs on this display.</source>
        <translation>Không ghim được cửa sổ: việc ghim cần một trình quản lý cửa sổ, mà màn hình này không có trình nào đang chạy.</translation>
    </message>
</context>
<context>
    <name>corvella::AlwaysOnTopSection</name>
    <message>
        <source>Pin Window in Front</source>
        <translation>Ghim cửa sổ phía trước</translation>
    </message>
    <message>
        <source>Always on Top</source>
        <translation>Luôn ở trên cùng</translation>
    </message>
    <message>
        <source>Needs Accessibility and Screen Recording</source>
        <translation>Cần quyền Trợ năng và Ghi màn hình</translation>
    </message>
    <message>
        <source>Press %1 to keep the window you&apos;re using above the others.</source>
        <translation>Nhấn %1 để giữ cửa sổ bạn đang dùng nằm trên các cửa sổ khác.</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Bỏ ghim</translation>
    </message>
    <message>
        <source>Unpin %1</source>
        <translation>Bỏ ghim %1</translation>
    </message>
</context>
<context>
    <name>corvella::AlwaysOnTopToolsSection</name>
    <message>
        <source>Always on Top</source>
        <translation>Luôn ở trên cùng</translation>
    </message>
    <message>
        <source>Pin or unpin the window in front</source>
        <translation>Ghim hoặc bỏ ghim cửa sổ phía trước</translation>
    </message>
    <message>
        <source>Corvella shows a live copy of a pinned window above the others while you work in another window. Click the copy to use the window. A pinned window stays on its own desktop; up to three at a time, until Corvella quits.</source>
        <translation>Corvella hiện một bản sao trực tiếp của cửa sổ đã ghim nằm trên các cửa sổ khác trong lúc bạn làm việc ở cửa sổ khác. Bấm vào bản sao để dùng cửa sổ đó. Cửa sổ đã ghim ở lại trên màn hình nền của nó; ghim được tối đa ba cửa sổ cùng lúc, cho đến khi Corvella thoát.</translation>
    </message>
    <message>
        <source>The window manager keeps a pinned window above the others while you work in another window. A pinned window stays on its own desktop; up to three at a time, until Corvella quits.</source>
        <translation>Trình quản lý cửa sổ giữ cửa sổ đã ghim nằm trên các cửa sổ khác trong lúc bạn làm việc ở cửa sổ khác. Cửa sổ đã ghim ở lại trên màn hình nền của nó; ghim được tối đa ba cửa sổ cùng lúc, cho đến khi Corvella thoát.</translation>
    </message>
    <message>
        <source>The system doesn&apos;t let an app put another app&apos;s window above the one you are using, so Corvella shows a live copy of a pinned window above the others while you work in another window. Click the copy to use the window. A pinned window stays on its own desktop; up to three at a time, until Corvella quits.</source>
        <translation>Hệ thống không cho một ứng dụng đặt cửa sổ của ứng dụng khác lên trên cửa sổ bạn đang dùng, nên Corvella hiện một bản sao trực tiếp của cửa sổ đã ghim nằm trên các cửa sổ khác trong lúc bạn làm việc ở cửa sổ khác. Bấm vào bản sao để dùng cửa sổ đó. Cửa sổ đã ghim ở lại trên màn hình nền của nó; ghim được tối đa ba cửa sổ cùng lúc, cho đến khi Corvella thoát.</translation>
    </message>
    <message>
        <source>This needs the Accessibility permission.</source>
        <translation>Tính năng này cần quyền Trợ năng.</translation>
    </message>
    <message>
        <source>Allow…</source>
        <translation>Cho phép…</translation>
    </message>
    <message>
        <source>The live copy needs the Screen Recording permission.</source>
        <translation>Bản sao trực tiếp cần quyền Ghi màn hình.</translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t let apps reach other apps&apos; windows, so windows can&apos;t be pinned here.</source>
        <translation>Môi trường màn hình này không cho ứng dụng truy cập cửa sổ của ứng dụng khác, nên không ghim được cửa sổ ở đây.</translation>
    </message>
</context>
<context>
    <name>corvella::AppList</name>
    <message>
        <source>Quit…</source>
        <translation>Thoát…</translation>
    </message>
    <message>
        <source>Force Quit…</source>
        <translation>Buộc thoát…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Huỷ</translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation>Buộc thoát</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Thoát %1</translation>
    </message>
</context>
<context>
    <name>corvella::AppRemovalWatcher</name>
    <message>
        <source>%1 was removed</source>
        <translation>%1 đã bị gỡ bỏ</translation>
    </message>
    <message>
        <source>It left %1 of settings, data and caches in your home folder. Click to review the files and move them to the Trash.</source>
        <translation>Ứng dụng để lại %1 cài đặt, dữ liệu và bộ nhớ đệm trong thư mục nhà của bạn. Nhấp để xem lại các tệp và chuyển chúng vào Thùng rác.</translation>
    </message>
</context>
<context>
    <name>corvella::AppUpdater</name>
    <message>
        <source>Corvella cannot check for updates because no update source is configured. Update it with your system&apos;s package manager.</source>
        <translation>Corvella không thể kiểm tra bản cập nhật vì chưa cấu hình nguồn cập nhật nào. Hãy cập nhật bằng trình quản lý gói của hệ thống.</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Kiểm tra cập nhật</translation>
    </message>
</context>
<context>
    <name>corvella::AppearanceSection</name>
    <message>
        <source>Appearance</source>
        <translation>Giao diện</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Chủ đề</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Theo hệ thống</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Sáng</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Tối</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Ngôn ngữ</translation>
    </message>
</context>
<context>
    <name>corvella::ApplicationChooser</name>
    <message>
        <source>not installed</source>
        <translation>chưa cài đặt</translation>
    </message>
    <message>
        <source>Add App…</source>
        <translation>Thêm ứng dụng…</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Tìm kiếm</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Thêm</translation>
    </message>
</context>
<context>
    <name>corvella::BackgroundItemRow</name>
    <message>
        <source>Move to Trash…</source>
        <translation>Chuyển vào Thùng rác…</translation>
    </message>
    <message>
        <source>your agent</source>
        <translation>tác vụ nền của bạn</translation>
    </message>
    <message>
        <source>agent for every user</source>
        <translation>tác vụ nền cho mọi người dùng</translation>
    </message>
    <message>
        <source>system daemon</source>
        <translation>dịch vụ nền hệ thống</translation>
    </message>
    <message>
        <source>registered by the app</source>
        <translation>do ứng dụng đăng ký</translation>
    </message>
    <message>
        <source>system daemon registered by the app</source>
        <translation>dịch vụ nền hệ thống do ứng dụng đăng ký</translation>
    </message>
    <message>
        <source>your service</source>
        <translation>dịch vụ của bạn</translation>
    </message>
    <message>
        <source>service for every user</source>
        <translation>dịch vụ cho mọi người dùng</translation>
    </message>
    <message>
        <source>system service</source>
        <translation>dịch vụ hệ thống</translation>
    </message>
    <message>
        <source>your autostart entry</source>
        <translation>mục tự khởi động của bạn</translation>
    </message>
    <message>
        <source>autostart entry for every user</source>
        <translation>mục tự khởi động cho mọi người dùng</translation>
    </message>
    <message>
        <source>Its program is gone: %1</source>
        <translation>Chương trình của nó không còn nữa: %1</translation>
    </message>
    <message>
        <source>Turned off</source>
        <translation>Đã tắt</translation>
    </message>
    <message>
        <source>State unknown</source>
        <translation>Không rõ trạng thái</translation>
    </message>
    <message>
        <source>Not running</source>
        <translation>Không chạy</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>Đang chạy</translation>
    </message>
    <message>
        <source>Running · %1</source>
        <translation>Đang chạy · %1</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Copy Label</source>
        <translation>Sao chép nhãn</translation>
    </message>
</context>
<context>
    <name>corvella::BackgroundItemsModel</name>
    <message>
        <source>The system didn&apos;t accept the change.</source>
        <translation>Hệ thống không chấp nhận thay đổi này.</translation>
    </message>
    <message>
        <source>The service manager isn&apos;t running, so nothing was changed.</source>
        <translation>Trình quản lý dịch vụ không chạy nên không có gì được thay đổi.</translation>
    </message>
    <message>
        <source>The system didn&apos;t accept the change: %1</source>
        <translation>Hệ thống không chấp nhận thay đổi này: %1</translation>
    </message>
    <message>
        <source>Moved %1 to the Trash.</source>
        <translation>Đã chuyển %1 vào Thùng rác.</translation>
    </message>
    <message>
        <source>Couldn&apos;t move %1 to the Trash.</source>
        <translation>Không thể chuyển %1 vào Thùng rác.</translation>
    </message>
</context>
<context>
    <name>corvella::BackgroundItemsTab</name>
    <message>
        <source>What apps run in the background, even when they&apos;re closed. Your own agents can be turned off here and stay off; the others are switched in system settings, which apps can&apos;t turn back on behind your back.</source>
        <translation>Những gì ứng dụng chạy ở chế độ nền, kể cả khi chúng đã đóng. Các tác vụ nền của riêng bạn có thể tắt ở đây và sẽ tắt luôn; những mục khác được bật tắt trong cài đặt hệ thống, nơi ứng dụng không thể tự bật lại sau lưng bạn.</translation>
    </message>
    <message>
        <source>Open Login Items…</source>
        <translation>Mở Mục đăng nhập…</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Tải lại</translation>
    </message>
    <message>
        <source>No Background Items</source>
        <translation>Không có mục chạy nền</translation>
    </message>
    <message>
        <source>No app has installed a launch agent or daemon.</source>
        <translation>Không ứng dụng nào đã cài tác vụ nền hay dịch vụ nền.</translation>
    </message>
    <message>
        <source>Left by Removed Apps</source>
        <translation>Do ứng dụng đã gỡ để lại</translation>
    </message>
    <message>
        <source>Background Items</source>
        <translation>Mục chạy nền</translation>
    </message>
    <message>
        <source>Move %1 to the Trash?</source>
        <translation>Chuyển %1 vào Thùng rác?</translation>
    </message>
    <message>
        <source>Its program is gone, so it does nothing but run into an error at each login. It stays recoverable from the Trash until you empty it.</source>
        <translation>Chương trình của nó không còn nữa, nên nó chẳng làm gì ngoài gặp lỗi mỗi lần đăng nhập. Bạn vẫn có thể khôi phục nó từ Thùng rác cho đến khi dọn sạch Thùng rác.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Chuyển vào Thùng rác</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Huỷ</translation>
    </message>
</context>
<context>
    <name>corvella::CleanupScheduleSection</name>
    <message>
        <source>Last run %1: moved %2 to the Trash. Not fully cleared: %3.</source>
        <translation>Lần chạy gần nhất %1: đã chuyển %2 vào Thùng rác. Chưa dọn hết: %3.</translation>
    </message>
    <message numerus="yes">
        <source>Last run %1: moved %2 to the Trash from %n location(s).</source>
        <translation>
            <numerusform>Lần chạy gần nhất %1: đã chuyển %2 vào Thùng rác từ %n vị trí.</numerusform>
        </translation>
    </message>
    <message>
        <source>Scheduled Cleanup</source>
        <translation>Dọn dẹp theo lịch</translation>
    </message>
    <message>
        <source>Clean selected locations on a schedule</source>
        <translation>Dọn các vị trí đã chọn theo lịch</translation>
    </message>
    <message>
        <source>Everything is moved to the Trash, never deleted outright, and you get a notification when a run finishes. The Trash itself can&apos;t be emptied on a schedule.</source>
        <translation>Mọi thứ đều được chuyển vào Thùng rác, không bao giờ bị xoá hẳn, và bạn nhận được thông báo khi một lần chạy kết thúc. Bản thân Thùng rác không thể được dọn theo lịch.</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Hằng ngày</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Hằng tuần</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Hằng tháng</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Tần suất</translation>
    </message>
    <message>
        <source>Day of Week</source>
        <translation>Ngày trong tuần</translation>
    </message>
    <message>
        <source>Locations</source>
        <translation>Vị trí</translation>
    </message>
    <message>
        <source>No location selected — nothing will be cleaned.</source>
        <translation>Chưa chọn vị trí nào — sẽ không có gì được dọn.</translation>
    </message>
    <message>
        <source>Day of Month: %1</source>
        <translation>Ngày trong tháng: %1</translation>
    </message>
    <message>
        <source>Imported from PulseKite on %1.</source>
        <translation>Đã nhập từ PulseKite vào %1.</translation>
    </message>
</context>
<context>
    <name>corvella::CleanupTab</name>
    <message>
        <source>The Trash is emptied for good; everything else goes to the Trash.</source>
        <translation>Thùng rác sẽ bị dọn sạch vĩnh viễn; mọi thứ khác được chuyển vào Thùng rác.</translation>
    </message>
    <message>
        <source>Everything selected goes to the Trash.</source>
        <translation>Mọi thứ đã chọn được chuyển vào Thùng rác.</translation>
    </message>
    <message>
        <source>Clean %1</source>
        <translation>Dọn %1</translation>
    </message>
    <message>
        <source>Junk found</source>
        <translation>Rác tìm thấy</translation>
    </message>
    <message>
        <source>Find Large Files…</source>
        <translation>Tìm tệp lớn…</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Chuyển vào Thùng rác…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Huỷ</translation>
    </message>
</context>
<context>
    <name>corvella::CleanupView</name>
    <message>
        <source>Junk Files</source>
        <translation>Tệp rác</translation>
    </message>
    <message>
        <source>Large Files</source>
        <translation>Tệp lớn</translation>
    </message>
    <message>
        <source>Old Downloads</source>
        <translation>Tải về cũ</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Gỡ cài đặt</translation>
    </message>
    <message>
        <source>Background Items</source>
        <translation>Mục chạy nền</translation>
    </message>
</context>
<context>
    <name>corvella::CleanupViewModel</name>
    <message>
        <source>Freed %1.</source>
        <translation>Đã giải phóng %1.</translation>
    </message>
    <message>
        <source>Moved %1 to the Trash.</source>
        <translation>Đã chuyển %1 vào Thùng rác.</translation>
    </message>
    <message>
        <source>Not fully cleared: %1.</source>
        <translation>Chưa dọn hết: %1.</translation>
    </message>
    <message>
        <source>Left untouched because a link or another file system lies on the way: %1.</source>
        <translation>Không đụng đến vì có một liên kết hoặc một hệ thống tệp khác trên đường dẫn: %1.</translation>
    </message>
    <message>
        <source>The file manager emptied the Trash.</source>
        <translation>Trình quản lý tệp đã dọn sạch Thùng rác.</translation>
    </message>
    <message>
        <source>The file manager didn&apos;t empty the Trash. Corvella can&apos;t read the Trash folder: check that it belongs to your user and that you may open it, or empty the Trash from the file manager.</source>
        <translation>Trình quản lý tệp chưa dọn sạch Thùng rác. Corvella không đọc được thư mục Thùng rác: hãy kiểm tra rằng thư mục đó thuộc về người dùng của bạn và bạn có quyền mở nó, hoặc dọn sạch Thùng rác từ trình quản lý tệp.</translation>
    </message>
    <message>
        <source>Moved %1 to the Trash. Could not move: %2</source>
        <translation>Đã chuyển %1 vào Thùng rác. Không chuyển được: %2</translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Xong.</translation>
    </message>
    <message>
        <source>The tool reported an error; nothing may have changed.</source>
        <translation>Công cụ báo lỗi; có thể chưa có gì thay đổi.</translation>
    </message>
    <message>
        <source>Choose App</source>
        <translation>Chọn ứng dụng</translation>
    </message>
    <message>
        <source>Skipped because open: %1.</source>
        <translation>Bỏ qua vì đang mở: %1.</translation>
    </message>
    <message>
        <source>Uninstalled %1 through Flatpak.</source>
        <translation>Đã gỡ cài đặt %1 qua Flatpak.</translation>
    </message>
    <message>
        <source>Could not move: %1</source>
        <translation>Không chuyển được: %1</translation>
    </message>
    <message>
        <source>%1 is a link or sits inside another app, so it isn&apos;t removed here.</source>
        <translation>%1 là một liên kết hoặc nằm bên trong một ứng dụng khác, nên không được gỡ ở đây.</translation>
    </message>
    <message>
        <source>%1 is part of the system or is Corvella itself, so it isn&apos;t removed here.</source>
        <translation>%1 là một phần của hệ thống hoặc chính là Corvella, nên không được gỡ ở đây.</translation>
    </message>
    <message>
        <source>%1 isn&apos;t an application bundle. Only application bundles can be uninstalled here.</source>
        <translation>%1 không phải là gói ứng dụng. Tại đây chỉ có thể gỡ cài đặt các gói ứng dụng.</translation>
    </message>
    <message>
        <source>Files left by an app that could not be moved were kept.</source>
        <translation>Các tệp của ứng dụng không di chuyển được vẫn được giữ lại.</translation>
    </message>
</context>
<context>
    <name>corvella::CleanupWidgets</name>
    <message>
        <source>Permanent</source>
        <translation>Vĩnh viễn</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardListModel</name>
    <message>
        <source>Pinned</source>
        <translation>Đã ghim</translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardListView</name>
    <message>
        <source>The clipboard history can&apos;t open its key in KDE Wallet.</source>
        <translation>Lịch sử bảng tạm không mở được khoá của nó trong KDE Wallet.</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Tìm kiếm</translation>
    </message>
    <message>
        <source>Record copies</source>
        <translation>Ghi lại nội dung sao chép</translation>
    </message>
    <message>
        <source>Clear History…</source>
        <translation>Xoá lịch sử…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Huỷ</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Xoá tất cả</translation>
    </message>
    <message>
        <source>Copy something and it shows up here.</source>
        <translation>Hãy sao chép thứ gì đó, nó sẽ hiện ở đây.</translation>
    </message>
    <message>
        <source>Recording is off.</source>
        <translation>Đang tắt ghi lại.</translation>
    </message>
    <message>
        <source>now</source>
        <translation>vừa xong</translation>
    </message>
    <message>
        <source>1 minute ago</source>
        <translation>1 phút trước</translation>
    </message>
    <message>
        <source>%1 minutes ago</source>
        <translation>%1 phút trước</translation>
    </message>
    <message>
        <source>1 hour ago</source>
        <translation>1 giờ trước</translation>
    </message>
    <message>
        <source>%1 hours ago</source>
        <translation>%1 giờ trước</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>hôm qua</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>%1 ngày trước</translation>
    </message>
    <message>
        <source>last week</source>
        <translation>tuần trước</translation>
    </message>
    <message>
        <source>%1 weeks ago</source>
        <translation>%1 tuần trước</translation>
    </message>
    <message>
        <source>last month</source>
        <translation>tháng trước</translation>
    </message>
    <message>
        <source>%1 months ago</source>
        <translation>%1 tháng trước</translation>
    </message>
    <message>
        <source>last year</source>
        <translation>năm ngoái</translation>
    </message>
    <message>
        <source>%1 years ago</source>
        <translation>%1 năm trước</translation>
    </message>
    <message>
        <source>No matches.</source>
        <translation>Không có kết quả.</translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n mục</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete all %n items, pinned ones too?</source>
        <translation>
            <numerusform>Xoá cả %n mục, kể cả các mục đã ghim?</numerusform>
        </translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Dán</translation>
    </message>
    <message>
        <source>Paste as Plain Text</source>
        <translation>Dán dạng văn bản thuần</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Sao chép</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Bỏ ghim</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Ghim</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xoá</translation>
    </message>
    <message>
        <source>The clipboard history can&apos;t open its key in the keyring.</source>
        <translation>Lịch sử bảng tạm không mở được khoá của nó trong vòng khoá.</translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardSettingsView</name>
    <message>
        <source>Pinned items are kept whatever these say. Everything is encrypted on this computer with a key in your KDE wallet and never leaves it. Images over 10 MB are not kept.</source>
        <translation>Các mục đã ghim luôn được giữ, bất kể các giới hạn này. Mọi thứ được mã hoá trên máy tính này bằng một khoá trong ví KDE của bạn và không bao giờ rời khỏi máy. Ảnh lớn hơn 10 MB không được giữ.</translation>
    </message>
    <message>
        <source>Corvella keeps the key of the clipboard history in KDE Wallet, so KDE Wallet may ask you for the wallet&apos;s password, or to create a wallet.</source>
        <translation>Corvella giữ khoá của lịch sử bảng tạm trong KDE Wallet, nên KDE Wallet có thể hỏi bạn mật khẩu của ví, hoặc đề nghị tạo một ví.</translation>
    </message>
    <message>
        <source>On Wayland the paste keystroke reaches only apps that run on X11 (Xwayland). Other apps get the chosen item on the clipboard; paste it there with Ctrl+V.</source>
        <translation>Trên Wayland, phím dán chỉ đến được các ứng dụng chạy trên X11 (Xwayland). Với các ứng dụng khác, mục đã chọn nằm trong bảng tạm; hãy dán bằng Ctrl+V.</translation>
    </message>
    <message>
        <source>100 items</source>
        <translation>100 mục</translation>
    </message>
    <message>
        <source>500 items</source>
        <translation>500 mục</translation>
    </message>
    <message>
        <source>1,000 items</source>
        <translation>1.000 mục</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 ngày</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 ngày</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90 ngày</translation>
    </message>
    <message>
        <source>Ever</source>
        <translation>Mãi mãi</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Lịch sử</translation>
    </message>
    <message>
        <source>Record copies</source>
        <translation>Ghi lại nội dung sao chép</translation>
    </message>
    <message>
        <source>Open the clipboard history</source>
        <translation>Mở lịch sử bảng tạm</translation>
    </message>
    <message>
        <source>Paste the chosen item into the app in front</source>
        <translation>Dán mục đã chọn vào ứng dụng đang ở phía trước</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Giữ</translation>
    </message>
    <message>
        <source>For</source>
        <translation>Trong</translation>
    </message>
    <message>
        <source>Apps Never Recorded</source>
        <translation>Ứng dụng không bao giờ được ghi lại</translation>
    </message>
    <message>
        <source>Copies that password managers mark as concealed are never recorded, from any app.</source>
        <translation>Nội dung sao chép mà trình quản lý mật khẩu đánh dấu là ẩn sẽ không bao giờ được ghi lại, từ bất kỳ ứng dụng nào.</translation>
    </message>
    <message>
        <source>Clear History…</source>
        <translation>Xoá lịch sử…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Huỷ</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>Xoá tất cả</translation>
    </message>
    <message numerus="yes">
        <source>Delete all %n items, pinned ones too?</source>
        <translation>
            <numerusform>Xoá cả %n mục, kể cả các mục đã ghim?</numerusform>
        </translation>
    </message>
    <message>
        <source>Pinned items are kept whatever these say. Everything is encrypted on this computer with a key in your keyring and never leaves it. Images over 10 MB are not kept.</source>
        <translation>Các mục đã ghim luôn được giữ, bất kể các giới hạn này. Mọi thứ được mã hoá trên máy tính này bằng một khoá trong vòng khoá của bạn và không bao giờ rời khỏi máy. Ảnh lớn hơn 10 MB không được giữ.</translation>
    </message>
    <message>
        <source>Corvella keeps the key of the clipboard history in your desktop&apos;s keyring, so your desktop may ask you for the keyring password.</source>
        <translation>Corvella giữ khoá của lịch sử bảng tạm trong vòng khoá của hệ thống, nên hệ thống có thể hỏi bạn mật khẩu của vòng khoá.</translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t tell Corvella which app a copy comes from, so copies made in the apps listed here may be recorded all the same.</source>
        <translation>Màn hình nền này không cho Corvella biết bản sao đến từ ứng dụng nào, nên các bản sao từ những ứng dụng trong danh sách này vẫn có thể được ghi lại.</translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardStore</name>
    <message>
        <source>Your KDE wallet is closed, so the clipboard history stays closed and nothing in it was changed. Open the wallet (KDE Wallet asks for its password, or use KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation>Ví KDE của bạn đang đóng, nên lịch sử bảng tạm vẫn đóng và không có gì trong đó bị thay đổi. Hãy mở ví (KDE Wallet sẽ hỏi mật khẩu của ví, hoặc dùng KDE Wallet Manager), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>KDE Wallet refused Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Allow access when KDE Wallet asks (or in KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation>KDE Wallet đã từ chối đưa khoá lịch sử bảng tạm cho Corvella, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy cho phép truy cập khi KDE Wallet hỏi (hoặc trong KDE Wallet Manager), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>KDE Wallet did not answer, so the clipboard history stays closed and nothing in it was changed. Make sure KDE Wallet is installed and turned on (in KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation>KDE Wallet không trả lời, nên lịch sử bảng tạm vẫn đóng và không có gì trong đó bị thay đổi. Hãy kiểm tra rằng KDE Wallet đã được cài và đang bật (trong KDE Wallet Manager), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>You have no KDE wallet to keep the clipboard history key in, so the history stays closed and nothing in it was changed. Create a wallet when KDE Wallet asks (or in KDE Wallet Manager), then quit Corvella and open it again.</source>
        <translation>Bạn chưa có ví KDE nào để giữ khoá lịch sử bảng tạm, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy tạo một ví khi KDE Wallet hỏi (hoặc trong KDE Wallet Manager), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>The clipboard history key in your KDE wallet is damaged, so the history stays closed and nothing in it was changed. To start a new history, delete the entry &quot;%1&quot; in KDE Wallet Manager, then quit Corvella and open it again.</source>
        <translation>Khoá lịch sử bảng tạm trong ví KDE của bạn bị hỏng, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Để bắt đầu lịch sử mới, hãy xoá mục &quot;%1&quot; trong KDE Wallet Manager, rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your KDE wallet, so the history goes on with its old key. Open the wallet, then clear the history again.</source>
        <translation>Không xoá được khoá lịch sử bảng tạm khỏi ví KDE của bạn, nên lịch sử tiếp tục với khoá cũ. Hãy mở ví, rồi xoá lịch sử lần nữa.</translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your KDE wallet, so the history goes on with its old key. Clear the history again later.</source>
        <translation>Không xoá được khoá lịch sử bảng tạm khỏi ví KDE của bạn, nên lịch sử tiếp tục với khoá cũ. Hãy xoá lịch sử lại sau.</translation>
    </message>
    <message>
        <source>Your keyring is locked, so the clipboard history stays closed and nothing in it was changed. Unlock the keyring (your desktop asks for its password, or use its passwords app), then quit Corvella and open it again.</source>
        <translation>Vòng khoá của bạn đang bị khoá, nên lịch sử bảng tạm vẫn đóng và không có gì trong đó bị thay đổi. Hãy mở khoá vòng khoá (hệ thống sẽ hỏi mật khẩu của nó, hoặc dùng ứng dụng mật khẩu của hệ thống), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>Your keyring refused Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Allow access when your desktop asks, then quit Corvella and open it again.</source>
        <translation>Vòng khoá của bạn từ chối đưa khoá lịch sử bảng tạm cho Corvella, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy cho phép truy cập khi hệ thống hỏi, rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>No keyring answered, so the clipboard history stays closed and nothing in it was changed. Start your desktop&apos;s keyring service (such as GNOME Keyring or KWallet), then quit Corvella and open it again.</source>
        <translation>Không có vòng khoá nào trả lời, nên lịch sử bảng tạm vẫn đóng và không có gì trong đó bị thay đổi. Hãy khởi động dịch vụ vòng khoá của hệ thống (chẳng hạn GNOME Keyring hoặc KWallet), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>Your desktop has no keyring to keep the clipboard history key in, so the history stays closed and nothing in it was changed. Create a keyring when your desktop asks (or in its passwords app), then quit Corvella and open it again.</source>
        <translation>Hệ thống chưa có vòng khoá nào để giữ khoá lịch sử bảng tạm, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy tạo một vòng khoá khi hệ thống hỏi (hoặc trong ứng dụng mật khẩu của hệ thống), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>The clipboard history key in your keyring is damaged, so the history stays closed and nothing in it was changed. To start a new history, delete the keyring item &quot;%1&quot; in your desktop&apos;s passwords app, then quit Corvella and open it again.</source>
        <translation>Khoá lịch sử bảng tạm trong vòng khoá của bạn bị hỏng, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Để bắt đầu lịch sử mới, hãy xoá mục vòng khoá &quot;%1&quot; trong ứng dụng mật khẩu của hệ thống, rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>The keyring could not give Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Quit Corvella and open it again; if this goes on, Corvella&apos;s log tells what the keyring answered.</source>
        <translation>Vòng khoá không đưa được khoá lịch sử bảng tạm cho Corvella, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy thoát Corvella và mở lại; nếu lỗi vẫn tiếp diễn, nhật ký của Corvella ghi lại câu trả lời của vòng khoá.</translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your keyring, so the history goes on with its old key. Unlock the keyring, then clear the history again.</source>
        <translation>Không xoá được khoá lịch sử bảng tạm khỏi vòng khoá của bạn, nên lịch sử tiếp tục dùng khoá cũ. Hãy mở khoá vòng khoá, rồi xoá lịch sử lại.</translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your keyring, so the history goes on with its old key. Clear the history again later.</source>
        <translation>Không xoá được khoá lịch sử bảng tạm khỏi vòng khoá của bạn, nên lịch sử tiếp tục dùng khoá cũ. Hãy xoá lịch sử lại sau.</translation>
    </message>
</context>
<context>
    <name>corvella::ColorPickerController</name>
    <message>
        <source>Palette %1</source>
        <translation>Bảng màu %1</translation>
    </message>
    <message>
        <source>Colors can&apos;t be picked on this desktop: it offers no color picker (a desktop portal), and it is not an X11 session.</source>
        <translation>Không lấy được màu trên màn hình nền này: nó không có công cụ lấy màu (cổng desktop portal), và đây không phải phiên X11.</translation>
    </message>
</context>
<context>
    <name>corvella::ColorPickerSection</name>
    <message>
        <source>Pick a color from the screen</source>
        <translation>Chọn một màu trên màn hình</translation>
    </message>
    <message>
        <source>Pick Color</source>
        <translation>Chọn màu</translation>
    </message>
    <message>
        <source>Hold Shift as you click to pick several colors in a row</source>
        <translation>Giữ Shift khi nhấp để chọn liền nhiều màu</translation>
    </message>
    <message>
        <source>Color Picker</source>
        <translation>Bộ chọn màu</translation>
    </message>
    <message>
        <source>Colors you pick show here.</source>
        <translation>Các màu bạn chọn sẽ hiện ở đây.</translation>
    </message>
    <message>
        <source>%1, pinned</source>
        <translation>%1, đã ghim</translation>
    </message>
    <message>
        <source>Unpin</source>
        <translation>Bỏ ghim</translation>
    </message>
    <message>
        <source>Pin</source>
        <translation>Ghim</translation>
    </message>
    <message>
        <source>Add to Palette</source>
        <translation>Thêm vào bảng màu</translation>
    </message>
    <message>
        <source>New Palette</source>
        <translation>Bảng màu mới</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Xoá</translation>
    </message>
    <message>
        <source>Copied %1</source>
        <translation>Đã sao chép %1</translation>
    </message>
    <message>
        <source>Click a color to copy it, right-click for more</source>
        <translation>Nhấp vào một màu để sao chép, nhấp chuột phải để xem thêm</translation>
    </message>
</context>
<context>
    <name>corvella::ContentView</name>
    <message>
        <source>Dock &amp; Windows</source>
        <translation>Dock &amp; Cửa sổ</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Bảng tạm</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Công cụ</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Hệ thống</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Dọn dẹp</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
</context>
<context>
    <name>corvella::ContrastSection</name>
    <message>
        <source>Choose a pinned, recent or palette color</source>
        <translation>Chọn một màu đã ghim, màu gần đây hoặc màu trong bảng màu</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Độ tương phản</translation>
    </message>
    <message>
        <source>Text Color</source>
        <translation>Màu chữ</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Màu nền</translation>
    </message>
    <message>
        <source>Swap Colors</source>
        <translation>Đổi chỗ hai màu</translation>
    </message>
    <message>
        <source>Normal text</source>
        <translation>Chữ thường</translation>
    </message>
    <message>
        <source>Large text (18 pt, or 14 pt bold)</source>
        <translation>Chữ lớn (18 pt, hoặc 14 pt đậm)</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Đạt</translation>
    </message>
    <message>
        <source>Fail</source>
        <translation>Không đạt</translation>
    </message>
</context>
<context>
    <name>corvella::DeveloperToolsSection</name>
    <message>
        <source>Developer Tools</source>
        <translation>Công cụ lập trình</translation>
    </message>
    <message>
        <source>Unavailable simulators</source>
        <translation>Trình giả lập không dùng được</translation>
    </message>
    <message numerus="yes">
        <source>%n simulator(s) whose iOS version is no longer installed. They can&apos;t start again.</source>
        <translation>
            <numerusform>%n trình giả lập có phiên bản iOS không còn được cài. Chúng không thể khởi động lại.</numerusform>
        </translation>
    </message>
    <message>
        <source>None: every simulator still has its runtime.</source>
        <translation>Không có: mọi trình giả lập vẫn còn môi trường chạy.</translation>
    </message>
    <message>
        <source>Homebrew cleanup</source>
        <translation>Dọn dẹp Homebrew</translation>
    </message>
    <message>
        <source>Old versions and downloads: about %1.</source>
        <translation>Phiên bản cũ và tệp tải về: khoảng %1.</translation>
    </message>
    <message>
        <source>Nothing to remove.</source>
        <translation>Không có gì để xoá.</translation>
    </message>
    <message>
        <source>Clean…</source>
        <translation>Dọn…</translation>
    </message>
    <message>
        <source>Delete the unavailable simulators?</source>
        <translation>Xoá các trình giả lập không dùng được?</translation>
    </message>
    <message>
        <source>Run Homebrew cleanup?</source>
        <translation>Chạy dọn dẹp Homebrew?</translation>
    </message>
    <message>
        <source>The tool deletes these files itself, so they don&apos;t go to the Trash.</source>
        <translation>Công cụ tự xoá các tệp này, nên chúng không đi vào Thùng rác.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xoá</translation>
    </message>
</context>
<context>
    <name>corvella::DockWindowsView</name>
    <message>
        <source>Dock</source>
        <translation>Dock</translation>
    </message>
    <message>
        <source>Click a Dock icon to minimize the app in front</source>
        <translation>Nhấp vào biểu tượng trên Dock để thu nhỏ ứng dụng phía trước</translation>
    </message>
    <message>
        <source>A click on the app in front</source>
        <translation>Một lần nhấp vào ứng dụng phía trước</translation>
    </message>
    <message>
        <source>Minimizes its windows</source>
        <translation>Thu nhỏ các cửa sổ của nó</translation>
    </message>
    <message>
        <source>Hides the app</source>
        <translation>Ẩn ứng dụng</translation>
    </message>
    <message>
        <source>Click the icon again to bring every window back.</source>
        <translation>Nhấp lại vào biểu tượng để đưa mọi cửa sổ trở lại.</translation>
    </message>
    <message>
        <source>Stage Manager is on, so Dock clicks are left to the system: it doesn&apos;t let other apps minimize windows. Turn Stage Manager off in Control Center to use this.</source>
        <translation>Stage Manager đang bật nên các lần nhấp trên Dock được để hệ thống tự xử lý: nó không cho ứng dụng khác thu nhỏ cửa sổ. Hãy tắt Stage Manager trong Trung tâm điều khiển để dùng tính năng này.</translation>
    </message>
    <message>
        <source>This needs the Accessibility permission.</source>
        <translation>Tính năng này cần quyền Trợ năng.</translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t let apps watch clicks on its Dock, so Dock clicks can&apos;t be used here.</source>
        <translation>Môi trường màn hình này không cho ứng dụng theo dõi các lần nhấp trên Dock của nó, nên không dùng được tính năng nhấp Dock ở đây.</translation>
    </message>
    <message>
        <source>Apps That Keep the Usual Dock Click</source>
        <translation>Ứng dụng giữ cách nhấp Dock thông thường</translation>
    </message>
    <message>
        <source>Window Switcher</source>
        <translation>Trình chuyển cửa sổ</translation>
    </message>
    <message>
        <source>Show every window when switching</source>
        <translation>Hiện mọi cửa sổ khi chuyển đổi</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Phím tắt</translation>
    </message>
    <message>
        <source>Alt+Tab, instead of the desktop&apos;s app switcher</source>
        <translation>Alt+Tab, thay cho trình chuyển ứng dụng của môi trường màn hình</translation>
    </message>
    <message>
        <source>Super+Tab, keeping Alt+Tab as it is</source>
        <translation>Super+Tab, giữ nguyên Alt+Tab</translation>
    </message>
    <message>
        <source>Show windows from</source>
        <translation>Hiện cửa sổ từ</translation>
    </message>
    <message>
        <source>All desktops</source>
        <translation>Mọi màn hình nền</translation>
    </message>
    <message>
        <source>The current desktop only</source>
        <translation>Chỉ màn hình nền hiện tại</translation>
    </message>
    <message>
        <source>The desktop on each display counts. Full-screen apps and apps with no window open are listed from every desktop.</source>
        <translation>Màn hình nền đang dùng trên mỗi màn hình đều được tính. Ứng dụng toàn màn hình và ứng dụng không mở cửa sổ nào được liệt kê từ mọi màn hình nền.</translation>
    </message>
    <message>
        <source>Window pictures</source>
        <translation>Ảnh cửa sổ</translation>
    </message>
    <message>
        <source>Hold the modifier and press Tab to step through the windows, most recent first; Shift steps back, Esc cancels, letting go switches. A quick press goes back to the previous window.</source>
        <translation>Giữ phím bổ trợ và nhấn Tab để lần lượt qua các cửa sổ, mới dùng nhất trước; Shift để lùi lại, Esc để hủy, thả phím để chuyển. Nhấn nhanh sẽ quay về cửa sổ trước đó.</translation>
    </message>
    <message>
        <source>Window pictures need the Screen Recording permission; until then the switcher shows app icons.</source>
        <translation>Ảnh cửa sổ cần quyền Ghi màn hình; cho đến lúc đó, trình chuyển hiện biểu tượng ứng dụng.</translation>
    </message>
    <message>
        <source>Allow…</source>
        <translation>Cho phép…</translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t let apps reach other apps&apos; windows and keys, so this can&apos;t be used here.</source>
        <translation>Môi trường màn hình này không cho ứng dụng truy cập cửa sổ và phím của ứng dụng khác, nên không dùng được tính năng này ở đây.</translation>
    </message>
    <message>
        <source>The window manager holds Super+Tab itself, so the switcher is off.</source>
        <translation>Trình quản lý cửa sổ tự giữ Super+Tab, nên trình chuyển cửa sổ đang tắt.</translation>
    </message>
    <message>
        <source>The window manager holds Alt+Tab itself, so the switcher is off. Choose Super+Tab to use the switcher.</source>
        <translation>Trình quản lý cửa sổ tự giữ Alt+Tab, nên trình chuyển cửa sổ đang tắt. Hãy chọn Super+Tab để dùng trình chuyển cửa sổ.</translation>
    </message>
</context>
<context>
    <name>corvella::DropZoneController</name>
    <message>
        <source>Picture</source>
        <translation>Ảnh</translation>
    </message>
</context>
<context>
    <name>corvella::DropZonePanel</name>
    <message>
        <source>Drop Zone</source>
        <translation>Vùng thả</translation>
    </message>
</context>
<context>
    <name>corvella::DropZoneSection</name>
    <message>
        <source>Drop Zone</source>
        <translation>Vùng thả</translation>
    </message>
    <message>
        <source>Shake a file as you drag it, drag it to the middle of the screen&apos;s top edge, or press %1.</source>
        <translation>Lắc tệp khi đang kéo, kéo tệp đến giữa cạnh trên của màn hình, hoặc nhấn %1.</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ẩn</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Hiện</translation>
    </message>
</context>
<context>
    <name>corvella::DropZoneView</name>
    <message>
        <source>Drag All (%1)</source>
        <translation>Kéo tất cả (%1)</translation>
    </message>
    <message>
        <source>Drop Zone</source>
        <translation>Vùng thả</translation>
    </message>
    <message>
        <source>Drag all items</source>
        <translation>Kéo mọi mục</translation>
    </message>
    <message>
        <source>Drag everything on the shelf at once; right-click for more</source>
        <translation>Kéo mọi thứ trên kệ cùng lúc; nhấp chuột phải để xem thêm</translation>
    </message>
    <message>
        <source>Hide the Drop Zone; what&apos;s on it stays</source>
        <translation>Ẩn Vùng thả; những gì trên đó vẫn được giữ</translation>
    </message>
    <message>
        <source>Hide the Drop Zone</source>
        <translation>Ẩn Vùng thả</translation>
    </message>
    <message>
        <source>Drop files, pictures, links or text here</source>
        <translation>Thả tệp, ảnh, liên kết hoặc văn bản vào đây</translation>
    </message>
    <message>
        <source>They wait here while you go to where they belong, then drag them out. Files stay where they are until you move them.</source>
        <translation>Chúng chờ ở đây trong lúc bạn đến nơi cần đặt chúng, rồi kéo chúng ra. Tệp vẫn nằm nguyên chỗ cũ cho đến khi bạn di chuyển chúng.</translation>
    </message>
</context>
<context>
    <name>corvella::ExcludedAppsList</name>
    <message>
        <source>Add App…</source>
        <translation>Thêm ứng dụng…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Gỡ bỏ</translation>
    </message>
</context>
<context>
    <name>corvella::ExtractController</name>
    <message>
        <source>A part is missing: %1. Put every part in the same folder.</source>
        <translation>Thiếu một phần: %1. Hãy đặt mọi phần trong cùng một thư mục.</translation>
    </message>
    <message>
        <source>The archive couldn&apos;t be extracted.</source>
        <translation>Không thể giải nén tệp nén này.</translation>
    </message>
    <message>
        <source>There isn&apos;t enough free space on the disk.</source>
        <translation>Ổ đĩa không còn đủ dung lượng trống.</translation>
    </message>
    <message>
        <source>This isn&apos;t an archive Corvella can open.</source>
        <translation>Đây không phải là tệp nén mà Corvella có thể mở.</translation>
    </message>
    <message>
        <source>The archive is damaged.</source>
        <translation>Tệp nén bị hỏng.</translation>
    </message>
    <message>
        <source>%1 isn&apos;t there. It may have been moved or deleted.</source>
        <translation>Không tìm thấy %1. Có thể tệp đã bị di chuyển hoặc bị xóa.</translation>
    </message>
    <message>
        <source>%1 isn&apos;t a file Corvella can open.</source>
        <translation>%1 không phải là tệp mà Corvella có thể mở.</translation>
    </message>
    <message>
        <source>Corvella may not read %1: its permissions don&apos;t let you open it.</source>
        <translation>Corvella không được phép đọc %1: quyền của tệp không cho bạn mở nó.</translation>
    </message>
    <message>
        <source>This RAR archive is encrypted, which Corvella can&apos;t open.</source>
        <translation>Tệp nén RAR này được mã hoá, Corvella không thể mở.</translation>
    </message>
    <message>
        <source>This is a solid RAR archive, a kind Corvella can&apos;t open.</source>
        <translation>Đây là tệp nén RAR dạng liền khối (solid), loại mà Corvella không thể mở.</translation>
    </message>
    <message>
        <source>This RAR archive was made by an old version of RAR, which Corvella can&apos;t open.</source>
        <translation>Tệp nén RAR này được tạo bằng một phiên bản RAR cũ, Corvella không thể mở.</translation>
    </message>
    <message>
        <source>This RAR archive uses a feature of RAR that Corvella can&apos;t open.</source>
        <translation>Tệp nén RAR này dùng một tính năng của RAR mà Corvella không thể mở.</translation>
    </message>
    <message>
        <source>Corvella can&apos;t write to this folder.</source>
        <translation>Corvella không thể ghi vào thư mục này.</translation>
    </message>
</context>
<context>
    <name>corvella::ExtractSection</name>
    <message>
        <source>Corvella opens RAR, 7z and other archives.</source>
        <translation>Corvella mở các tệp nén RAR, 7z và các loại khác.</translation>
    </message>
    <message>
        <source>Another app opens RAR or 7z files now.</source>
        <translation>Hiện một ứng dụng khác đang mở tệp RAR hoặc 7z.</translation>
    </message>
    <message>
        <source>Corvella opens 7z and other archives.</source>
        <translation>Corvella mở các tệp nén 7z và các loại khác.</translation>
    </message>
    <message>
        <source>Another app opens 7z files now.</source>
        <translation>Hiện một ứng dụng khác đang mở tệp 7z.</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Giải nén</translation>
    </message>
    <message>
        <source>Open Them with Corvella</source>
        <translation>Mở chúng bằng Corvella</translation>
    </message>
    <message>
        <source>Move an archive to the Trash after extracting it</source>
        <translation>Chuyển tệp nén vào Thùng rác sau khi giải nén</translation>
    </message>
    <message>
        <source>Double-click an archive, or right-click it in the file manager and choose Open With › Corvella, or right-click it on the Drop Zone. Its contents go next to it, in a folder named after it when there is more than one item, and nothing is replaced. A password is asked for when one is needed and is never kept.</source>
        <translation>Nhấp đúp vào một tệp nén, hoặc nhấp chuột phải vào nó trong trình quản lý tệp và chọn Mở bằng › Corvella, hoặc nhấp chuột phải vào nó trên Vùng thả. Nội dung của nó được đặt ngay cạnh nó, trong một thư mục mang tên nó khi có nhiều hơn một mục, và không gì bị thay thế. Mật khẩu chỉ được hỏi khi cần và không bao giờ được lưu lại.</translation>
    </message>
    <message>
        <source>RAR, 7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are unpacked by 7-Zip in a sandbox that can only read the archive and write next to it.</source>
        <translation>RAR, 7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ và LZH, nguyên tệp hay chia thành nhiều phần, đều được 7-Zip giải nén trong một hộp cát chỉ có thể đọc tệp nén và ghi ngay cạnh nó.</translation>
    </message>
    <message>
        <source>7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are unpacked by 7-Zip, and RAR by bsdtar, in a sandbox that can only read the archive and write next to it. Encrypted RAR archives can&apos;t be opened.</source>
        <translation>7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ và LZH, nguyên tệp hay chia thành nhiều phần, được 7-Zip giải nén, còn RAR được bsdtar giải nén, trong một hộp cát chỉ có thể đọc tệp nén và ghi ngay cạnh nó. Không thể mở tệp nén RAR được mã hoá.</translation>
    </message>
    <message>
        <source>7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ and LZH, whole or split into parts, are unpacked by 7-Zip in a sandbox that can only read the archive and write next to it. RAR archives need bsdtar (the libarchive-tools package).</source>
        <translation>7z, ZIP, TAR, GZ, BZ2, XZ, ZST, CAB, ISO, ARJ và LZH, nguyên tệp hay chia thành nhiều phần, đều được 7-Zip giải nén trong một hộp cát chỉ có thể đọc tệp nén và ghi ngay cạnh nó. Tệp nén RAR cần có bsdtar (gói libarchive-tools).</translation>
    </message>
</context>
<context>
    <name>corvella::ExtractView</name>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Dừng</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
    <message>
        <source>The archive is empty.</source>
        <translation>Tệp nén trống.</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Đang chờ</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Đã dừng</translation>
    </message>
    <message>
        <source>Some files are damaged and may not open.</source>
        <translation>Một số tệp bị hỏng và có thể không mở được.</translation>
    </message>
    <message numerus="yes">
        <source>%n link(s) left out: they point outside the archive&apos;s folder.</source>
        <translation>
            <numerusform>Đã bỏ qua %n liên kết: chúng trỏ ra ngoài thư mục của tệp nén.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>corvella::ExtractWindow</name>
    <message>
        <source>Extract</source>
        <translation>Giải nén</translation>
    </message>
    <message>
        <source>Extract Here</source>
        <translation>Giải nén vào đây</translation>
    </message>
    <message>
        <source>Corvella can&apos;t write next to %1. Choose where to put its contents.</source>
        <translation>Corvella không thể ghi bên cạnh %1. Hãy chọn nơi đặt nội dung của nó.</translation>
    </message>
</context>
<context>
    <name>corvella::GeneralSection</name>
    <message>
        <source>General</source>
        <translation>Chung</translation>
    </message>
    <message>
        <source>Launch at Login</source>
        <translation>Mở khi đăng nhập</translation>
    </message>
    <message>
        <source>Waiting for your approval in the system settings under Startup Applications. Until then Corvella won&apos;t start at login.</source>
        <translation>Đang chờ bạn cho phép trong phần Ứng dụng khởi động của cài đặt hệ thống. Cho đến lúc đó, Corvella sẽ không mở khi đăng nhập.</translation>
    </message>
</context>
<context>
    <name>corvella::HistoryChartView</name>
    <message>
        <source>No data</source>
        <translation>Không có dữ liệu</translation>
    </message>
    <message>
        <source>Now %1%2, lowest %3%4, highest %5%6</source>
        <translation>Hiện tại %1%2, thấp nhất %3%4, cao nhất %5%6</translation>
    </message>
</context>
<context>
    <name>corvella::HotKeyManager</name>
    <message>
        <source>Corvella: Open or close the menu bar panel</source>
        <translation>Corvella: Mở hoặc đóng bảng thanh menu</translation>
    </message>
    <message>
        <source>Corvella: Open the clipboard history</source>
        <translation>Corvella: Mở lịch sử bảng tạm</translation>
    </message>
    <message>
        <source>Corvella: Turn keep awake on or off</source>
        <translation>Corvella: Bật hoặc tắt giữ máy thức</translation>
    </message>
    <message>
        <source>Corvella: Pick a color</source>
        <translation>Corvella: Chọn màu</translation>
    </message>
    <message>
        <source>Corvella: Pin or unpin the window in front</source>
        <translation>Corvella: Ghim hoặc bỏ ghim cửa sổ phía trước</translation>
    </message>
    <message>
        <source>Corvella: Show or hide the drop zone</source>
        <translation>Corvella: Hiện hoặc ẩn vùng thả</translation>
    </message>
</context>
<context>
    <name>corvella::HotKeyRecorderView</name>
    <message>
        <source>Registered in GNOME&apos;s keyboard shortcuts; works in every app.</source>
        <translation>Đã đăng ký trong phím tắt bàn phím của GNOME; dùng được trong mọi ứng dụng.</translation>
    </message>
    <message>
        <source>Registered with the desktop&apos;s global shortcuts; works in every app. The desktop keeps the keys it was first given: change them later in System Settings › Shortcuts.</source>
        <translation>Đã đăng ký với phím tắt toàn cục của môi trường desktop; dùng được trong mọi ứng dụng. Môi trường desktop giữ tổ hợp phím được đưa lần đầu: để đổi sau này, hãy vào System Settings › Shortcuts.</translation>
    </message>
    <message>
        <source>Grabbed on the X11 display; works in every app.</source>
        <translation>Đã giữ trên màn hình X11; dùng được trong mọi ứng dụng.</translation>
    </message>
    <message>
        <source>This desktop offers no global shortcuts: works only while Corvella&apos;s window is in front.</source>
        <translation>Môi trường desktop này không có phím tắt toàn cục: chỉ dùng được khi cửa sổ Corvella ở phía trước.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Another app already uses this shortcut, so it does nothing here. Choose a different one.</source>
        <translation>Một ứng dụng khác đã dùng phím tắt này, nên ở đây nó không có tác dụng. Hãy chọn phím tắt khác.</translation>
    </message>
    <message>
        <source>Press keys…</source>
        <translation>Nhấn phím…</translation>
    </message>
</context>
<context>
    <name>corvella::IdleQuitList</name>
    <message>
        <source>Add App…</source>
        <translation>Thêm ứng dụng…</translation>
    </message>
    <message>
        <source>15 minutes unused</source>
        <translation>15 phút không dùng</translation>
    </message>
    <message>
        <source>30 minutes unused</source>
        <translation>30 phút không dùng</translation>
    </message>
    <message>
        <source>1 hour unused</source>
        <translation>1 giờ không dùng</translation>
    </message>
    <message>
        <source>2 hours unused</source>
        <translation>2 giờ không dùng</translation>
    </message>
    <message>
        <source>4 hours unused</source>
        <translation>4 giờ không dùng</translation>
    </message>
    <message>
        <source>Quit after</source>
        <translation>Thoát sau</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Xoá</translation>
    </message>
</context>
<context>
    <name>corvella::JunkFilesTab</name>
    <message>
        <source>Reclaimable space</source>
        <translation>Dung lượng có thể thu hồi</translation>
    </message>
    <message>
        <source>Everything is moved to the Trash — except the Trash itself, which is emptied permanently.</source>
        <translation>Mọi thứ được chuyển vào Thùng rác — trừ chính Thùng rác, vốn được dọn sạch vĩnh viễn.</translation>
    </message>
    <message>
        <source>Re-measure</source>
        <translation>Đo lại</translation>
    </message>
    <message>
        <source>Clean Selected</source>
        <translation>Dọn mục đã chọn</translation>
    </message>
    <message>
        <source>Needs permission to measure</source>
        <translation>Cần quyền để đo</translation>
    </message>
    <message>
        <source>Without permission to read it, Corvella can&apos;t see what&apos;s in the Trash; emptying it asks the file manager instead.</source>
        <translation>Không có quyền đọc, Corvella không thấy được những gì trong Thùng rác; khi dọn sạch, Corvella sẽ nhờ trình quản lý tệp.</translation>
    </message>
    <message>
        <source>Clean %1?</source>
        <translation>Dọn %1?</translation>
    </message>
    <message>
        <source>Selected caches move to the Trash. If the Trash is selected, it is emptied permanently and cannot be undone.</source>
        <translation>Các bộ nhớ đệm đã chọn sẽ được chuyển vào Thùng rác. Nếu chọn Thùng rác, nó sẽ được dọn sạch vĩnh viễn và không thể hoàn tác.</translation>
    </message>
    <message>
        <source>Clean</source>
        <translation>Dọn</translation>
    </message>
</context>
<context>
    <name>corvella::JunkTargetText</name>
    <message>
        <source>Trash</source>
        <translation>Thùng rác</translation>
    </message>
    <message>
        <source>App caches</source>
        <translation>Bộ nhớ đệm ứng dụng</translation>
    </message>
    <message>
        <source>Logs</source>
        <translation>Nhật ký</translation>
    </message>
    <message>
        <source>Xcode DerivedData</source>
        <translation>Xcode DerivedData</translation>
    </message>
    <message>
        <source>Xcode iOS DeviceSupport</source>
        <translation>Xcode iOS DeviceSupport</translation>
    </message>
    <message>
        <source>Xcode Archives</source>
        <translation>Bản lưu trữ Xcode</translation>
    </message>
    <message>
        <source>Simulator caches</source>
        <translation>Bộ nhớ đệm trình giả lập</translation>
    </message>
    <message>
        <source>SwiftPM cache</source>
        <translation>Bộ nhớ đệm SwiftPM</translation>
    </message>
    <message>
        <source>NuGet packages</source>
        <translation>Gói NuGet</translation>
    </message>
    <message>
        <source>npm cache</source>
        <translation>Bộ nhớ đệm npm</translation>
    </message>
    <message>
        <source>Yarn cache</source>
        <translation>Bộ nhớ đệm Yarn</translation>
    </message>
    <message>
        <source>pnpm store</source>
        <translation>Kho pnpm</translation>
    </message>
    <message>
        <source>pip cache</source>
        <translation>Bộ nhớ đệm pip</translation>
    </message>
    <message>
        <source>Gradle cache</source>
        <translation>Bộ nhớ đệm Gradle</translation>
    </message>
    <message>
        <source>CocoaPods cache</source>
        <translation>Bộ nhớ đệm CocoaPods</translation>
    </message>
    <message>
        <source>Homebrew cache</source>
        <translation>Bộ nhớ đệm Homebrew</translation>
    </message>
    <message>
        <source>Permanently empties %1</source>
        <translation>Xoá vĩnh viễn nội dung của %1</translation>
    </message>
    <message>
        <source>%1 — apps rebuild these on demand</source>
        <translation>%1 — ứng dụng sẽ tạo lại khi cần</translation>
    </message>
    <message>
        <source>Build cache, regenerated on the next build</source>
        <translation>Bộ nhớ đệm bản dựng, được tạo lại ở lần dựng kế tiếp</translation>
    </message>
    <message>
        <source>Symbols for every iOS version this computer has connected to</source>
        <translation>Ký hiệu của mọi phiên bản iOS từng kết nối với máy tính này</translation>
    </message>
    <message>
        <source>Past archives — check before deleting</source>
        <translation>Các bản lưu trữ cũ — hãy kiểm tra trước khi xoá</translation>
    </message>
    <message>
        <source>Cloned package checkouts, re-fetched on demand</source>
        <translation>Các gói đã sao chép về, sẽ được tải lại khi cần</translation>
    </message>
    <message>
        <source>%1 — restored by the next build</source>
        <translation>%1 — sẽ được khôi phục ở lần dựng kế tiếp</translation>
    </message>
    <message>
        <source>Downloaded bottles, re-fetched on demand</source>
        <translation>Các gói bottle đã tải về, sẽ được tải lại khi cần</translation>
    </message>
</context>
<context>
    <name>corvella::KeepAwakeController</name>
    <message>
        <source>Keep Awake is off: nothing on this desktop can keep the computer awake (no desktop portal, session manager or logind answered).</source>
        <translation>Giữ máy thức đang tắt: trên màn hình nền này không có gì giữ được máy tính thức (không cổng desktop portal, trình quản lý phiên hay logind nào trả lời).</translation>
    </message>
    <message>
        <source>Keep Awake is off: the desktop refused to keep the computer awake.</source>
        <translation>Giữ máy thức đang tắt: màn hình nền đã từ chối giữ máy tính thức.</translation>
    </message>
</context>
<context>
    <name>corvella::KeepAwakeSection</name>
    <message>
        <source>Keep Awake</source>
        <translation>Giữ máy thức</translation>
    </message>
    <message>
        <source>On until you turn it off</source>
        <translation>Bật cho đến khi bạn tắt</translation>
    </message>
    <message>
        <source>On for %1 more</source>
        <translation>Bật thêm %1 nữa</translation>
    </message>
    <message>
        <source>On while %1 is open</source>
        <translation>Bật trong khi %1 đang mở</translation>
    </message>
    <message>
        <source>Off: the computer sleeps as usual</source>
        <translation>Tắt: máy tính ngủ như thường lệ</translation>
    </message>
</context>
<context>
    <name>corvella::LargeFileScanner</name>
    <message>
        <source>Could not open that folder.</source>
        <translation>Không thể mở thư mục đó.</translation>
    </message>
</context>
<context>
    <name>corvella::LargeFilesTab</name>
    <message>
        <source>Home</source>
        <translation>Thư mục nhà</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Tải về</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Màn hình nền</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Tài liệu</translation>
    </message>
    <message>
        <source>Movies</source>
        <translation>Phim</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>Thư viện</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Ứng dụng</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Thư mục</translation>
    </message>
    <message>
        <source>Larger than</source>
        <translation>Lớn hơn</translation>
    </message>
    <message>
        <source>Hidden files</source>
        <translation>Tệp ẩn</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Quét</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Dừng</translation>
    </message>
    <message>
        <source>Could not scan</source>
        <translation>Không quét được</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Chuyển vào Thùng rác</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Sửa đổi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Kích thước</translation>
    </message>
    <message>
        <source>No scan yet</source>
        <translation>Chưa quét</translation>
    </message>
    <message>
        <source>Pick a folder and a size threshold, then press Scan.</source>
        <translation>Hãy chọn một thư mục và ngưỡng kích thước, rồi nhấn Quét.</translation>
    </message>
    <message>
        <source>No files that large</source>
        <translation>Không có tệp nào lớn như vậy</translation>
    </message>
    <message>
        <source>Nothing in that folder is above the size threshold. Try a lower one.</source>
        <translation>Trong thư mục đó không có gì vượt ngưỡng kích thước. Hãy thử ngưỡng thấp hơn.</translation>
    </message>
    <message numerus="yes">
        <source>%Ln items scanned</source>
        <translation>
            <numerusform>Đã quét %Ln mục</numerusform>
        </translation>
    </message>
    <message>
        <source>Check that the folder still exists and that your user may read it: a folder of another user, or one without read permission, cannot be searched.</source>
        <translation>Hãy kiểm tra rằng thư mục vẫn còn và người dùng của bạn có quyền đọc nó: không thể tìm trong thư mục của người dùng khác hoặc thư mục không cho phép đọc.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) · %1</source>
        <translation>
            <numerusform>%n tệp · %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n file(s) to the Trash?</source>
        <translation>
            <numerusform>Chuyển %n tệp vào Thùng rác?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it.</source>
        <translation>Bạn vẫn khôi phục được chúng từ Thùng rác cho đến khi dọn sạch Thùng rác.</translation>
    </message>
</context>
<context>
    <name>corvella::LicenseSheet</name>
    <message>
        <source>Third-Party Software</source>
        <translation>Phần mềm bên thứ ba</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
</context>
<context>
    <name>corvella::MainWindow</name>
    <message>
        <source>Check for Updates…</source>
        <translation>Kiểm tra cập nhật…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Cài đặt…</translation>
    </message>
    <message>
        <source>Quit Corvella</source>
        <translation>Thoát Corvella</translation>
    </message>
</context>
<context>
    <name>corvella::MenuBarPanelContent</name>
    <message>
        <source>Selected</source>
        <translation>Đang chọn</translation>
    </message>
    <message>
        <source>Permissions needed</source>
        <translation>Cần cấp quyền</translation>
    </message>
    <message>
        <source>Open Settings › Permissions</source>
        <translation>Mở Cài đặt › Quyền</translation>
    </message>
    <message>
        <source>Show Corvella</source>
        <translation>Hiện Corvella</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Cài đặt…</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Kiểm tra cập nhật…</translation>
    </message>
    <message>
        <source>Quit Corvella</source>
        <translation>Thoát Corvella</translation>
    </message>
</context>
<context>
    <name>corvella::MenuBarPreferences</name>
    <message>
        <source>Icon only</source>
        <translation>Chỉ biểu tượng</translation>
    </message>
    <message>
        <source>Icon + CPU %</source>
        <translation>Biểu tượng + % CPU</translation>
    </message>
    <message>
        <source>Icon + CPU chart</source>
        <translation>Biểu tượng + biểu đồ CPU</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Tổng quan</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Bảng tạm</translation>
    </message>
    <message>
        <source>Cleanup</source>
        <translation>Dọn dẹp</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Hệ thống</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Công cụ</translation>
    </message>
</context>
<context>
    <name>corvella::MenuBarSection</name>
    <message>
        <source>Top bar icon</source>
        <translation>Biểu tượng trên thanh trên cùng</translation>
    </message>
    <message>
        <source>System tray icon</source>
        <translation>Biểu tượng trong khay hệ thống</translation>
    </message>
    <message>
        <source>Status icon</source>
        <translation>Biểu tượng trạng thái</translation>
    </message>
    <message>
        <source>Open the top bar panel</source>
        <translation>Mở bảng của thanh trên cùng</translation>
    </message>
    <message>
        <source>Open the system tray panel</source>
        <translation>Mở bảng của khay hệ thống</translation>
    </message>
    <message>
        <source>Open the status icon&apos;s panel</source>
        <translation>Mở bảng của biểu tượng trạng thái</translation>
    </message>
    <message>
        <source>This desktop shows no status icons, so the icon is not shown. GNOME shows them once the AppIndicator extension is turned on (package gnome-shell-extension-appindicator). The panel&apos;s shortcut works without the icon.</source>
        <translation>Màn hình nền này không hiển thị biểu tượng trạng thái, nên biểu tượng không hiện. GNOME hiển thị chúng khi tiện ích mở rộng AppIndicator được bật (gói gnome-shell-extension-appindicator). Phím tắt của bảng điều khiển vẫn dùng được khi không có biểu tượng.</translation>
    </message>
    <message>
        <source>Menu Bar</source>
        <translation>Thanh menu</translation>
    </message>
    <message>
        <source>Tab order</source>
        <translation>Thứ tự các thẻ</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Chuyển lên</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Chuyển xuống</translation>
    </message>
    <message>
        <source>Click the icon for a short menu; double-click it, or choose Open Panel in the menu, to open the panel. In the panel, Ctrl+1 to Ctrl+5 switch tabs and Esc closes it.</source>
        <translation>Nhấp vào biểu tượng để mở menu ngắn; nhấp đúp vào biểu tượng, hoặc chọn Mở bảng điều khiển trong menu, để mở bảng điều khiển. Trong bảng điều khiển, Ctrl+1 đến Ctrl+5 chuyển thẻ và Esc đóng bảng.</translation>
    </message>
    <message>
        <source>Click the icon to open the panel; right-click it for a short menu. In the panel, Ctrl+1 to Ctrl+5 switch tabs and Esc closes it.</source>
        <translation>Nhấp vào biểu tượng để mở bảng điều khiển; nhấp chuột phải để mở menu ngắn. Trong bảng điều khiển, Ctrl+1 đến Ctrl+5 chuyển thẻ và Esc đóng bảng.</translation>
    </message>
</context>
<context>
    <name>corvella::OldDownloadsTab</name>
    <message>
        <source>Added more than</source>
        <translation>Được thêm cách đây hơn</translation>
    </message>
    <message numerus="yes">
        <source>%n day(s) ago</source>
        <translation>
            <numerusform>%n ngày</numerusform>
        </translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Tìm</translation>
    </message>
    <message>
        <source>Could not read Downloads</source>
        <translation>Không đọc được thư mục Tải về</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Chọn tất cả</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Chuyển vào Thùng rác</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Added</source>
        <translation>Ngày thêm</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Kích thước</translation>
    </message>
    <message>
        <source>Old downloads</source>
        <translation>Tải về cũ</translation>
    </message>
    <message>
        <source>Finds what has sat in Downloads for a while. It only runs when you press Find.</source>
        <translation>Tìm những gì đã nằm trong Tải về một thời gian. Chỉ chạy khi bạn nhấn Tìm.</translation>
    </message>
    <message>
        <source>Nothing that old</source>
        <translation>Không có gì cũ đến vậy</translation>
    </message>
    <message>
        <source>Everything in Downloads was added more recently.</source>
        <translation>Mọi thứ trong Tải về đều được thêm gần đây hơn.</translation>
    </message>
    <message>
        <source>%1 Check that the Downloads folder exists and that your user may read it: a folder of another user, or one without read permission, cannot be listed.</source>
        <translation>%1 Hãy kiểm tra rằng thư mục Tải về có tồn tại và người dùng của bạn có quyền đọc nó: không thể liệt kê thư mục của người dùng khác hoặc thư mục không cho phép đọc.</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) · %1</source>
        <translation>
            <numerusform>%n mục · %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Added %1</source>
        <translation>Thêm ngày %1</translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s), %1, to the Trash?</source>
        <translation>
            <numerusform>Chuyển %n mục, %1, vào Thùng rác?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it.</source>
        <translation>Bạn vẫn khôi phục được chúng từ Thùng rác cho đến khi dọn sạch Thùng rác.</translation>
    </message>
</context>
<context>
    <name>corvella::OverviewTab</name>
    <message>
        <source>%1°C</source>
        <translation>%1°C</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Bộ nhớ</translation>
    </message>
    <message>
        <source>Busiest apps</source>
        <translation>Ứng dụng bận nhất</translation>
    </message>
</context>
<context>
    <name>corvella::PaletteRow</name>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Copy As</source>
        <translation>Sao chép dạng</translation>
    </message>
    <message>
        <source>Delete Palette</source>
        <translation>Xoá bảng màu</translation>
    </message>
    <message>
        <source>Add a HEX color, like #3352D6</source>
        <translation>Thêm một màu HEX, ví dụ #3352D6</translation>
    </message>
    <message>
        <source>Not a HEX color</source>
        <translation>Không phải màu HEX</translation>
    </message>
    <message>
        <source>Remove from Palette</source>
        <translation>Xoá khỏi bảng màu</translation>
    </message>
</context>
<context>
    <name>corvella::PalettesSection</name>
    <message>
        <source>Palettes</source>
        <translation>Bảng màu</translation>
    </message>
    <message>
        <source>Keep the colors of a brand or a project together, then copy them as CSS variables, JSON, SwiftUI or Tailwind. Right-click a color in the menu bar panel to add it to a palette.</source>
        <translation>Giữ các màu của một thương hiệu hay một dự án cùng một chỗ, rồi sao chép chúng dưới dạng biến CSS, JSON, SwiftUI hoặc Tailwind. Nhấp chuột phải vào một màu trong bảng của thanh menu để thêm nó vào bảng màu.</translation>
    </message>
    <message>
        <source>New Palette</source>
        <translation>Bảng màu mới</translation>
    </message>
</context>
<context>
    <name>corvella::PasswordField</name>
    <message>
        <source>Password</source>
        <translation>Mật khẩu</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Bỏ qua</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Giải nén</translation>
    </message>
    <message>
        <source>The password is wrong. Try again.</source>
        <translation>Mật khẩu không đúng. Hãy thử lại.</translation>
    </message>
    <message>
        <source>This archive needs a password.</source>
        <translation>Tệp nén này cần mật khẩu.</translation>
    </message>
</context>
<context>
    <name>corvella::Permissions</name>
    <message>
        <source>Log out and back in to finish setting up window tools.</source>
        <translation>Đăng xuất rồi đăng nhập lại để hoàn tất việc thiết lập công cụ cửa sổ.</translation>
    </message>
</context>
<context>
    <name>corvella::PermissionsSection</name>
    <message>
        <source>Permissions</source>
        <translation>Quyền</translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation>Trợ năng</translation>
    </message>
    <message>
        <source>Lets Corvella switch windows, pin windows above the others and paste from the clipboard history.</source>
        <translation>Cho phép Corvella chuyển cửa sổ, ghim cửa sổ lên trên các cửa sổ khác và dán từ lịch sử bảng tạm.</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>Ghi màn hình</translation>
    </message>
    <message>
        <source>Used only for window thumbnails in the switcher. Nothing is recorded or saved.</source>
        <translation>Chỉ dùng cho ảnh thu nhỏ của cửa sổ trong trình chuyển cửa sổ. Không có gì được ghi lại hay lưu lại.</translation>
    </message>
    <message>
        <source>These permissions are given by an X11 session. Under Wayland, or without a display, the features that need them stay off.</source>
        <translation>Các quyền này do phiên X11 cấp. Trên Wayland, hoặc khi không có màn hình, các tính năng cần chúng sẽ không hoạt động.</translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation>Đã cho phép</translation>
    </message>
    <message>
        <source>Not allowed</source>
        <translation>Chưa được phép</translation>
    </message>
</context>
<context>
    <name>corvella::ProcessActions</name>
    <message>
        <source>It stops at once, and anything it hasn&apos;t saved is lost.</source>
        <translation>Nó dừng ngay lập tức, và mọi thứ chưa được lưu sẽ bị mất.</translation>
    </message>
    <message>
        <source>It is asked to quit, and may save its work first.</source>
        <translation>Nó được yêu cầu thoát, và có thể lưu công việc trước.</translation>
    </message>
    <message>
        <source>Force Quit</source>
        <translation>Buộc thoát</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Force quit “%1”?</source>
        <translation>Buộc thoát “%1”?</translation>
    </message>
    <message>
        <source>Quit “%1”?</source>
        <translation>Thoát “%1”?</translation>
    </message>
    <message>
        <source>“%1” can&apos;t be quit from Corvella</source>
        <translation>Không thể thoát “%1” từ Corvella</translation>
    </message>
    <message>
        <source>It belongs to the system or to another user.</source>
        <translation>Nó thuộc về hệ thống hoặc một người dùng khác.</translation>
    </message>
    <message>
        <source>Force quit “%1” (pid %2)?</source>
        <translation>Buộc thoát “%1” (pid %2)?</translation>
    </message>
    <message>
        <source>Quit “%1” (pid %2)?</source>
        <translation>Thoát “%1” (pid %2)?</translation>
    </message>
</context>
<context>
    <name>corvella::ProcessesCard</name>
    <message>
        <source>All Processes</source>
        <translation>Tất cả tiến trình</translation>
    </message>
    <message>
        <source>Running Apps</source>
        <translation>Ứng dụng đang chạy</translation>
    </message>
    <message>
        <source>Apps</source>
        <translation>Ứng dụng</translation>
    </message>
    <message>
        <source>Process</source>
        <translation>Tiến trình</translation>
    </message>
    <message>
        <source>App</source>
        <translation>Ứng dụng</translation>
    </message>
    <message>
        <source>PID</source>
        <translation>PID</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Trạng thái</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Bộ nhớ</translation>
    </message>
    <message>
        <source>No processes found.</source>
        <translation>Không tìm thấy tiến trình nào.</translation>
    </message>
    <message>
        <source>No apps found.</source>
        <translation>Không tìm thấy ứng dụng nào.</translation>
    </message>
    <message>
        <source>No apps found among those started from the desktop&apos;s launchers. Corvella can&apos;t see other apps&apos; windows here (as under Wayland), so apps started another way aren&apos;t listed.</source>
        <translation>Không tìm thấy ứng dụng nào trong số các ứng dụng được mở từ trình khởi chạy của màn hình nền. Ở đây Corvella không thấy được cửa sổ của các ứng dụng khác (như trong Wayland), nên các ứng dụng được mở theo cách khác không có trong danh sách.</translation>
    </message>
    <message>
        <source>The running apps can&apos;t be read on this system.</source>
        <translation>Không đọc được các ứng dụng đang chạy trên hệ thống này.</translation>
    </message>
    <message>
        <source>Quit…</source>
        <translation>Thoát…</translation>
    </message>
    <message>
        <source>Force Quit…</source>
        <translation>Buộc thoát…</translation>
    </message>
</context>
<context>
    <name>corvella::ProcessTableModel</name>
    <message>
        <source>pid %1</source>
        <translation>pid %1</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Đang dùng</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Đang ẩn</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Chạy nền</translation>
    </message>
</context>
<context>
    <name>corvella::QuickConvertView</name>
    <message>
        <source>MP4, same quality (fast, nothing re-encoded)</source>
        <translation>MP4, giữ nguyên chất lượng (nhanh, không mã hoá lại)</translation>
    </message>
    <message>
        <source>MP4 H.264, up to 1080p (plays anywhere)</source>
        <translation>MP4 H.264, tối đa 1080p (phát được ở mọi nơi)</translation>
    </message>
    <message>
        <source>MP4 HEVC, up to 1080p (smaller)</source>
        <translation>MP4 HEVC, tối đa 1080p (nhỏ hơn)</translation>
    </message>
    <message>
        <source>MP4 H.264, up to 720p (smallest)</source>
        <translation>MP4 H.264, tối đa 720p (nhỏ nhất)</translation>
    </message>
    <message>
        <source>Sound only (M4A)</source>
        <translation>Chỉ âm thanh (M4A)</translation>
    </message>
    <message>
        <source>Same as the original</source>
        <translation>Giống bản gốc</translation>
    </message>
    <message>
        <source>Longest side %1 px</source>
        <translation>Cạnh dài nhất %1 px</translation>
    </message>
    <message>
        <source>Converting…</source>
        <translation>Đang chuyển đổi…</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Đang chờ</translation>
    </message>
    <message>
        <source>Not a picture or a video: left as it is</source>
        <translation>Không phải ảnh hay video: giữ nguyên</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Ảnh</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Định dạng</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Kích thước</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Chất lượng</translation>
    </message>
    <message>
        <source>Keep camera, location and other details</source>
        <translation>Giữ thông tin máy ảnh, vị trí và các chi tiết khác</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Convert to</source>
        <translation>Chuyển sang</translation>
    </message>
    <message>
        <source>Each new file is saved next to its original; nothing is replaced.</source>
        <translation>Mỗi tệp mới được lưu cạnh bản gốc; không tệp nào bị thay thế.</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Dừng</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Huỷ</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Chuyển đổi</translation>
    </message>
</context>
<context>
    <name>corvella::QuickConvertWindow</name>
    <message>
        <source>Quick Convert</source>
        <translation>Chuyển đổi nhanh</translation>
    </message>
    <message>
        <source>Convert pictures and videos into new files beside them</source>
        <translation>Chuyển đổi ảnh và video thành tệp mới bên cạnh chúng</translation>
    </message>
</context>
<context>
    <name>corvella::QuickConverter</name>
    <message>
        <source>Couldn&apos;t read this file.</source>
        <translation>Không đọc được tệp này.</translation>
    </message>
    <message>
        <source>Couldn&apos;t write next to it. Is the folder read-only?</source>
        <translation>Không ghi được bên cạnh tệp. Thư mục có đang ở chế độ chỉ đọc không?</translation>
    </message>
    <message>
        <source>This video&apos;s format doesn&apos;t fit in MP4 as it is. Choose H.264 or HEVC.</source>
        <translation>Định dạng của video này không đưa nguyên vào MP4 được. Hãy chọn H.264 hoặc HEVC.</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Đã dừng.</translation>
    </message>
    <message>
        <source>Corvella&apos;s converters couldn&apos;t be loaded. Reinstalling Corvella may fix this.</source>
        <translation>Không tải được bộ chuyển đổi của Corvella. Cài đặt lại Corvella có thể khắc phục lỗi này.</translation>
    </message>
    <message>
        <source>%1 isn&apos;t a file Corvella can open.</source>
        <translation>%1 không phải là tệp mà Corvella có thể mở.</translation>
    </message>
    <message>
        <source>Corvella may not read %1: its permissions don&apos;t let you open it.</source>
        <translation>Corvella không được phép đọc %1: quyền của tệp không cho bạn mở nó.</translation>
    </message>
</context>
<context>
    <name>corvella::QuickToggleButton</name>
    <message>
        <source>On</source>
        <translation>Bật</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Tắt</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Không khả dụng</translation>
    </message>
</context>
<context>
    <name>corvella::QuickTogglesView</name>
    <message>
        <source>Dock</source>
        <translation>Dock</translation>
    </message>
    <message>
        <source>Alt+Tab</source>
        <translation>Alt+Tab</translation>
    </message>
    <message>
        <source>Super+Tab</source>
        <translation>Super+Tab</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>Bảng tạm</translation>
    </message>
    <message>
        <source>Awake</source>
        <translation>Thức</translation>
    </message>
    <message>
        <source>Click a Dock icon to minimize the app in front</source>
        <translation>Nhấp vào biểu tượng trên Dock để thu nhỏ ứng dụng phía trước</translation>
    </message>
    <message>
        <source>Off while Stage Manager is on: the system doesn&apos;t let other apps minimize windows.</source>
        <translation>Tắt khi Stage Manager đang bật: hệ thống không cho ứng dụng khác thu nhỏ cửa sổ.</translation>
    </message>
    <message>
        <source>Show every window when switching</source>
        <translation>Hiện mọi cửa sổ khi chuyển đổi</translation>
    </message>
    <message>
        <source>Record copies in the clipboard history</source>
        <translation>Ghi các bản sao vào lịch sử bảng tạm</translation>
    </message>
    <message>
        <source>Keep the computer awake</source>
        <translation>Giữ máy tính luôn thức</translation>
    </message>
    <message>
        <source>Not available: this desktop doesn&apos;t let apps reach other apps&apos; windows and keys.</source>
        <translation>Không khả dụng: môi trường màn hình này không cho ứng dụng truy cập cửa sổ và phím của ứng dụng khác.</translation>
    </message>
    <message>
        <source>Not available: this desktop doesn&apos;t let apps watch clicks on its Dock.</source>
        <translation>Không khả dụng: môi trường màn hình này không cho ứng dụng theo dõi các lần nhấp trên Dock của nó.</translation>
    </message>
    <message>
        <source>Not available: the window manager holds Alt+Tab itself. Choose Super+Tab to use the switcher.</source>
        <translation>Không khả dụng: trình quản lý cửa sổ tự giữ Alt+Tab. Hãy chọn Super+Tab để dùng trình chuyển cửa sổ.</translation>
    </message>
    <message>
        <source>Not available: the window manager holds Super+Tab itself.</source>
        <translation>Không khả dụng: trình quản lý cửa sổ tự giữ Super+Tab.</translation>
    </message>
</context>
<context>
    <name>corvella::ShelfItemMenu</name>
    <message>
        <source>Open</source>
        <translation>Mở</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
    <message>
        <source>Convert…</source>
        <translation>Chuyển đổi…</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>Giải nén…</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Sao chép</translation>
    </message>
    <message>
        <source>Copy All</source>
        <translation>Sao chép tất cả</translation>
    </message>
    <message>
        <source>Remove from Drop Zone</source>
        <translation>Gỡ khỏi Vùng thả</translation>
    </message>
    <message>
        <source>Clear Drop Zone</source>
        <translation>Dọn sạch Vùng thả</translation>
    </message>
</context>
<context>
    <name>corvella::Stepper</name>
    <message>
        <source>Increment</source>
        <translation>Tăng</translation>
    </message>
    <message>
        <source>Decrement</source>
        <translation>Giảm</translation>
    </message>
</context>
<context>
    <name>corvella::SystemAlertsSection</name>
    <message>
        <source>System Alerts</source>
        <translation>Cảnh báo hệ thống</translation>
    </message>
    <message>
        <source>High temperature alert</source>
        <translation>Cảnh báo nhiệt độ cao</translation>
    </message>
    <message>
        <source>off</source>
        <translation>tắt</translation>
    </message>
    <message>
        <source>Low battery alert</source>
        <translation>Cảnh báo pin yếu</translation>
    </message>
    <message>
        <source>Memory running short: name the heaviest apps not in use</source>
        <translation>Sắp hết bộ nhớ: nêu các ứng dụng nặng nhất không dùng</translation>
    </message>
    <message>
        <source>0 = %1</source>
        <translation>0 = %1</translation>
    </message>
    <message>
        <source>This computer reports no temperature.</source>
        <translation>Máy tính này không báo nhiệt độ.</translation>
    </message>
    <message>
        <source>This computer has no battery.</source>
        <translation>Máy tính này không có pin.</translation>
    </message>
</context>
<context>
    <name>corvella::SystemHistoryCard</name>
    <message>
        <source>History</source>
        <translation>Lịch sử</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 giờ</translation>
    </message>
    <message>
        <source>24 Hours</source>
        <translation>24 giờ</translation>
    </message>
    <message>
        <source>The history fills in while Corvella runs, one point a minute.</source>
        <translation>Lịch sử được ghi dần khi Corvella chạy, mỗi phút một điểm.</translation>
    </message>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Bộ nhớ</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Nhiệt độ</translation>
    </message>
</context>
<context>
    <name>corvella::SystemTab</name>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Bộ nhớ</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Sắp xếp theo</translation>
    </message>
    <message>
        <source>Open System</source>
        <translation>Mở Hệ thống</translation>
    </message>
</context>
<context>
    <name>corvella::SystemView</name>
    <message>
        <source>Filter apps</source>
        <translation>Lọc ứng dụng</translation>
    </message>
</context>
<context>
    <name>corvella::ThirdPartySection</name>
    <message>
        <source>Third-Party Software</source>
        <translation>Phần mềm bên thứ ba</translation>
    </message>
    <message>
        <source>Show Licenses…</source>
        <translation>Xem giấy phép…</translation>
    </message>
</context>
<context>
    <name>corvella::ToolsView</name>
    <message>
        <source>The color under the pointer is converted to sRGB, the color space of the web and of most code, so the value matches what the screen shows. Each pick takes one color; pick again for the next. Esc cancels.</source>
        <translation>Màu dưới con trỏ được chuyển sang sRGB, không gian màu của web và của phần lớn mã nguồn, nên giá trị khớp với những gì màn hình hiển thị. Mỗi lần chọn lấy một màu; hãy chọn lại để lấy màu tiếp theo. Esc để huỷ.</translation>
    </message>
    <message>
        <source>Start a session from the Tools tab of Corvella&apos;s panel, the status icon&apos;s menu or the shortcut. A session ends when you quit Corvella, log out or restart the computer; when Corvella starts again on its own, as after an update, the session carries on. With the lid closed on battery and no external display, the computer still sleeps.</source>
        <translation>Bắt đầu một phiên từ thẻ Công cụ trong bảng của Corvella, menu của biểu tượng trạng thái hoặc phím tắt. Phiên kết thúc khi bạn thoát Corvella, đăng xuất hoặc khởi động lại máy tính; khi Corvella tự khởi động lại, như sau một bản cập nhật, phiên vẫn tiếp tục. Khi gập nắp máy lúc đang chạy pin và không có màn hình ngoài, máy tính vẫn ngủ.</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Không bao giờ</translation>
    </message>
    <message>
        <source>Pick a color</source>
        <translation>Chọn một màu</translation>
    </message>
    <message>
        <source>Turn Keep Awake on or off</source>
        <translation>Bật hoặc tắt Giữ máy thức</translation>
    </message>
    <message>
        <source>Color Picker</source>
        <translation>Bộ chọn màu</translation>
    </message>
    <message>
        <source>Copy as</source>
        <translation>Sao chép dạng</translation>
    </message>
    <message>
        <source>The color under the pointer is converted to sRGB, the color space of the web and of most code, so the value matches what the screen shows. Hold Shift as you click to keep picking, one color after another. Esc cancels.</source>
        <translation>Màu dưới con trỏ được chuyển sang sRGB, không gian màu của web và của phần lớn mã nguồn, nên giá trị khớp với những gì màn hình hiển thị. Giữ Shift khi nhấp để chọn tiếp, hết màu này đến màu khác. Esc để huỷ.</translation>
    </message>
    <message>
        <source>Clear Recent Colors</source>
        <translation>Xoá các màu gần đây</translation>
    </message>
    <message>
        <source>Keep Awake</source>
        <translation>Giữ máy thức</translation>
    </message>
    <message>
        <source>A session lasts</source>
        <translation>Mỗi phiên kéo dài</translation>
    </message>
    <message>
        <source>Let the display sleep</source>
        <translation>Cho phép màn hình ngủ</translation>
    </message>
    <message>
        <source>Only the computer stays awake: the display still turns off and locks on its usual schedule.</source>
        <translation>Chỉ máy tính được giữ thức: màn hình vẫn tắt và khoá theo lịch thường lệ.</translation>
    </message>
    <message>
        <source>Stop on battery at</source>
        <translation>Dừng khi pin còn</translation>
    </message>
    <message>
        <source>Apps That Keep the Computer Awake</source>
        <translation>Ứng dụng giữ máy tính luôn thức</translation>
    </message>
    <message>
        <source>While one of these apps is open, the computer stays awake, with or without a session.</source>
        <translation>Khi một trong các ứng dụng này đang mở, máy tính được giữ thức, dù có phiên hay không.</translation>
    </message>
    <message>
        <source>Show or hide the Drop Zone</source>
        <translation>Hiện hoặc ẩn Vùng thả</translation>
    </message>
    <message>
        <source>Drop Zone</source>
        <translation>Vùng thả</translation>
    </message>
    <message>
        <source>Shake a file while dragging it</source>
        <translation>Lắc tệp khi đang kéo</translation>
    </message>
    <message>
        <source>Drag a file to the middle of the screen&apos;s top edge</source>
        <translation>Kéo tệp đến giữa cạnh trên của màn hình</translation>
    </message>
    <message>
        <source>Every display works the same way: push the file against the middle of its top edge.</source>
        <translation>Màn hình nào cũng dùng được như nhau: đẩy tệp vào giữa cạnh trên của màn hình đó.</translation>
    </message>
    <message>
        <source>A shelf above every window that holds files, pictures, links and text while you go to where they belong. Drag an item out to copy it, or hold Shift to move it, as with any app&apos;s files in the file manager; a moved item leaves the shelf. Files stay where they are until then, and the shelf empties when Corvella quits.</source>
        <translation>Một kệ nằm trên mọi cửa sổ, giữ tệp, hình ảnh, liên kết và văn bản trong lúc bạn đi tới nơi cần đặt chúng. Kéo một mục ra để sao chép, hoặc giữ Shift để di chuyển, như với tệp của mọi ứng dụng trong trình quản lý tệp; mục đã di chuyển sẽ rời khỏi kệ. Cho đến lúc đó, tệp vẫn nằm nguyên chỗ cũ, và kệ được dọn trống khi Corvella thoát.</translation>
    </message>
    <message>
        <source>Quit Unused Apps</source>
        <translation>Thoát ứng dụng không dùng</translation>
    </message>
    <message>
        <source>When one of these apps hasn&apos;t been the app in front for its set time, Corvella quits it the normal way, as the Dock does: an app with unsaved work asks you first, and Corvella never forces it. The app in front is never quit.</source>
        <translation>Khi một trong các ứng dụng này không ở phía trước trong khoảng thời gian đã đặt, Corvella thoát nó theo cách thông thường, như Dock vẫn làm: ứng dụng có công việc chưa lưu sẽ hỏi bạn trước, và Corvella không bao giờ buộc nó thoát. Ứng dụng ở phía trước không bao giờ bị thoát.</translation>
    </message>
    <message>
        <source>This desktop doesn&apos;t tell Corvella which app is in front, so unused apps aren&apos;t quit here.</source>
        <translation>Màn hình nền này không cho Corvella biết ứng dụng nào đang ở phía trước, nên các ứng dụng không dùng sẽ không bị thoát ở đây.</translation>
    </message>
    <message>
        <source>Under Wayland, without Corvella&apos;s GNOME Shell extension, Corvella doesn&apos;t see drags in other apps, so shaking a file or taking it to the top edge doesn&apos;t show the shelf. The shortcut and the panel&apos;s Show button do.</source>
        <translation>Trên Wayland, khi không có tiện ích mở rộng GNOME Shell của Corvella, Corvella không thấy các thao tác kéo trong ứng dụng khác, nên lắc tệp hay kéo tệp lên cạnh trên không hiện kệ. Phím tắt và nút Hiện trong bảng điều khiển vẫn hiện kệ.</translation>
    </message>
</context>
<context>
    <name>corvella::TrashFailureText</name>
    <message>
        <source>%1 (already in a trash folder)</source>
        <translation>%1 (đã nằm trong một thư mục thùng rác)</translation>
    </message>
    <message>
        <source>%1 (no trash folder can be made on its drive)</source>
        <translation>%1 (không thể tạo thư mục thùng rác trên ổ đĩa chứa nó)</translation>
    </message>
    <message>
        <source>%1 (reached through a link)</source>
        <translation>%1 (phải đi qua một liên kết)</translation>
    </message>
    <message>
        <source>%1 (its folder is no longer the one searched)</source>
        <translation>%1 (thư mục chứa nó không còn là thư mục đã tìm)</translation>
    </message>
</context>
<context>
    <name>corvella::UninstallChooser</name>
    <message>
        <source>Search Apps</source>
        <translation>Tìm ứng dụng</translation>
    </message>
    <message>
        <source>Sort by</source>
        <translation>Xếp theo</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Thêm</translation>
    </message>
    <message>
        <source>Choose App…</source>
        <translation>Chọn ứng dụng…</translation>
    </message>
    <message>
        <source>Find Files Left by Removed Apps</source>
        <translation>Tìm tệp do ứng dụng đã gỡ để lại</translation>
    </message>
    <message>
        <source>No Apps to Remove</source>
        <translation>Không có ứng dụng nào để gỡ</translation>
    </message>
    <message>
        <source>Apps in Applications that aren&apos;t part of the system show here.</source>
        <translation>Các ứng dụng trong thư mục Applications không thuộc hệ thống sẽ hiện ở đây.</translation>
    </message>
    <message>
        <source>Drop an app from anywhere here to review it. Apps that are part of the system aren&apos;t listed.</source>
        <translation>Thả một ứng dụng từ bất kỳ đâu vào đây để xem lại. Các ứng dụng thuộc hệ thống không được liệt kê.</translation>
    </message>
    <message>
        <source>Notify me when a removed app leaves files behind</source>
        <translation>Báo cho tôi khi một ứng dụng đã gỡ còn để lại tệp</translation>
    </message>
    <message>
        <source>Review what it left</source>
        <translation>Xem lại những gì nó để lại</translation>
    </message>
    <message>
        <source>Review what %1 left</source>
        <translation>Xem lại những gì %1 để lại</translation>
    </message>
    <message numerus="yes">
        <source>Move %n app(s) and what they left, %1, to the Trash?</source>
        <translation>
            <numerusform>Chuyển %n ứng dụng và những gì chúng để lại, %1, vào Thùng rác?</numerusform>
        </translation>
    </message>
    <message>
        <source>Apps that are open are skipped. Files matched only by an app&apos;s name stay: open the app&apos;s details to review them. Everything stays recoverable from the Trash until you empty it.</source>
        <translation>Các ứng dụng đang mở sẽ được bỏ qua. Các tệp chỉ khớp theo tên ứng dụng được giữ lại: mở chi tiết của ứng dụng để xem lại chúng. Bạn vẫn khôi phục được mọi thứ từ Thùng rác cho đến khi dọn sạch Thùng rác.</translation>
    </message>
    <message>
        <source>Apps that are open are skipped. Files matched only by an app&apos;s name stay: open the app&apos;s details to review them. Flatpak apps are uninstalled through Flatpak and can&apos;t be brought back from the Trash; everything else stays recoverable there until you empty it.</source>
        <translation>Các ứng dụng đang mở sẽ được bỏ qua. Các tệp chỉ khớp theo tên ứng dụng được giữ lại: mở chi tiết của ứng dụng để xem lại chúng. Ứng dụng Flatpak được gỡ cài đặt qua Flatpak và không thể lấy lại từ Thùng rác; mọi thứ khác vẫn khôi phục được từ đó cho đến khi bạn dọn sạch Thùng rác.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Chuyển vào Thùng rác</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Tên</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Kích thước</translation>
    </message>
    <message>
        <source>Last Opened</source>
        <translation>Mở gần nhất</translation>
    </message>
</context>
<context>
    <name>corvella::UninstallOrphanList</name>
    <message>
        <source>Files Left by Removed Apps</source>
        <translation>Tệp do ứng dụng đã gỡ để lại</translation>
    </message>
    <message>
        <source>Named after apps that are no longer on this computer. Some can belong to a command-line tool or a helper that isn&apos;t an app, so nothing is ticked: tick only what you recognize.</source>
        <translation>Được đặt tên theo các ứng dụng không còn trên máy tính này. Một số có thể thuộc về một công cụ dòng lệnh hoặc một trình trợ giúp không phải là ứng dụng, nên không mục nào được đánh dấu: chỉ đánh dấu những gì bạn nhận ra.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Xong</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Chuyển vào Thùng rác…</translation>
    </message>
    <message>
        <source>Nothing Left Behind</source>
        <translation>Không còn gì sót lại</translation>
    </message>
    <message>
        <source>No data, settings or caches are named after an app that is gone.</source>
        <translation>Không có dữ liệu, cài đặt hay bộ nhớ đệm nào mang tên một ứng dụng đã không còn.</translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s), %1, to the Trash?</source>
        <translation>
            <numerusform>Chuyển %n mục, %1, vào Thùng rác?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it.</source>
        <translation>Bạn vẫn khôi phục được chúng từ Thùng rác cho đến khi dọn sạch Thùng rác.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Chuyển vào Thùng rác</translation>
    </message>
</context>
<context>
    <name>corvella::UninstallReview</name>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Move to Trash…</source>
        <translation>Chuyển vào Thùng rác…</translation>
    </message>
    <message>
        <source>%1 is open. Quit it first, so it doesn&apos;t write its files back.</source>
        <translation>%1 đang mở. Hãy thoát nó trước để nó không ghi lại các tệp của mình.</translation>
    </message>
    <message>
        <source>Quit %1</source>
        <translation>Thoát %1</translation>
    </message>
    <message numerus="yes">
        <source>Move %n item(s), %1, to the Trash?</source>
        <translation>
            <numerusform>Chuyển %n mục, %1, vào Thùng rác?</numerusform>
        </translation>
    </message>
    <message>
        <source>They stay recoverable from the Trash until you empty it. An app installed by another user, in a folder you may not change, stays where it is, and so does what it left.</source>
        <translation>Bạn vẫn khôi phục được chúng từ Thùng rác cho đến khi dọn sạch Thùng rác. Ứng dụng do người dùng khác cài đặt, trong thư mục bạn không được thay đổi, sẽ ở nguyên chỗ cũ, cùng với những gì nó để lại.</translation>
    </message>
    <message>
        <source>The app is uninstalled through Flatpak and can&apos;t be brought back from the Trash; what it left stays recoverable there until you empty it. An app installed for every user asks for the administrator first; refused, it stays, and so does what it left.</source>
        <translation>Ứng dụng được gỡ cài đặt qua Flatpak và không thể lấy lại từ Thùng rác; những gì nó để lại vẫn khôi phục được từ đó cho đến khi bạn dọn sạch Thùng rác. Ứng dụng cài đặt cho mọi người dùng sẽ hỏi quản trị viên trước; nếu bị từ chối, ứng dụng vẫn ở lại, cùng với những gì nó để lại.</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Chuyển vào Thùng rác</translation>
    </message>
</context>
<context>
    <name>corvella::UninstallRow</name>
    <message>
        <source>Show in File Manager</source>
        <translation>Hiện trong trình quản lý tệp</translation>
    </message>
</context>
<context>
    <name>corvella::UninstallTab</name>
    <message>
        <source>Uninstall…</source>
        <translation>Gỡ cài đặt…</translation>
    </message>
    <message numerus="yes">
        <source>Uninstall %n Apps…</source>
        <translation>
            <numerusform>Gỡ %n ứng dụng…</numerusform>
        </translation>
    </message>
    <message>
        <source>Last opened: not recorded</source>
        <translation>Lần mở gần nhất: không được ghi lại</translation>
    </message>
    <message>
        <source>Last opened %1</source>
        <translation>Mở lần cuối %1</translation>
    </message>
    <message>
        <source>App %1, its data %2</source>
        <translation>Ứng dụng %1, dữ liệu của nó %2</translation>
    </message>
    <message>
        <source>Removed · %1</source>
        <translation>Đã gỡ · %1</translation>
    </message>
    <message>
        <source>Flatpak</source>
        <translation>Flatpak</translation>
    </message>
    <message>
        <source>AppImage</source>
        <translation>AppImage</translation>
    </message>
    <message>
        <source>The app</source>
        <translation>Ứng dụng</translation>
    </message>
    <message>
        <source>Matched by the app&apos;s name: check it isn&apos;t shared with another app</source>
        <translation>Khớp theo tên ứng dụng: hãy kiểm tra rằng nó không dùng chung với ứng dụng khác</translation>
    </message>
    <message>
        <source>Left in your home folder</source>
        <translation>Còn lại trong thư mục nhà của bạn</translation>
    </message>
    <message>
        <source>%1 from the same maker is still installed and may use these</source>
        <translation>%1 của cùng nhà phát triển vẫn đang được cài và có thể dùng những tệp này</translation>
    </message>
</context>
<context>
    <name>corvella::UpdatesSection</name>
    <message>
        <source>Corvella doesn&apos;t look for updates itself: installed as a package, it is updated by your system&apos;s package manager with the rest of your software.</source>
        <translation>Corvella không tự tìm bản cập nhật: khi được cài dưới dạng gói, Corvella được cập nhật qua trình quản lý gói của hệ thống cùng với các phần mềm khác của bạn.</translation>
    </message>
    <message>
        <source>Updates</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Tự động kiểm tra bản cập nhật</translation>
    </message>
    <message>
        <source>No update source is configured: Corvella is updated by your system&apos;s package manager.</source>
        <translation>Chưa cấu hình nguồn cập nhật: Corvella được cập nhật qua trình quản lý gói của hệ thống.</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Kiểm tra ngay</translation>
    </message>
</context>
</TS>
