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
    <name>corvella::ApplicationChooser</name>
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
    <name>corvella::ClipboardListView</name>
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
    <message>
        <source>Pinned</source>
        <translation>Đã ghim</translation>
    </message>
    <message>
        <source>%1 items</source>
        <translation>%1 mục</translation>
    </message>
    <message>
        <source>Delete all %1 items, pinned ones too?</source>
        <translation>Xoá cả %1 mục, kể cả các mục đã ghim?</translation>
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
        <translation>Lịch sử bộ nhớ tạm không mở được khoá của nó trong vòng khoá.</translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardSettingsView</name>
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
        <translation>Mở lịch sử bộ nhớ tạm</translation>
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
    <message>
        <source>Delete all %1 items, pinned ones too?</source>
        <translation>Xoá cả %1 mục, kể cả các mục đã ghim?</translation>
    </message>
    <message>
        <source>Pinned items are kept whatever these say. Everything is encrypted on this computer with a key in your keyring and never leaves it. Images over 10 MB are not kept.</source>
        <translation>Các mục đã ghim luôn được giữ, bất kể các giới hạn này. Mọi thứ được mã hoá trên máy tính này bằng một khoá trong vòng khoá của bạn và không bao giờ rời khỏi máy. Ảnh lớn hơn 10 MB không được giữ.</translation>
    </message>
    <message>
        <source>Corvella keeps the key of the clipboard history in your desktop&apos;s keyring, so your desktop may ask you for the keyring password.</source>
        <translation>Corvella giữ khoá của lịch sử bộ nhớ tạm trong vòng khoá của hệ thống, nên hệ thống có thể hỏi bạn mật khẩu của vòng khoá.</translation>
    </message>
</context>
<context>
    <name>corvella::ClipboardStore</name>
    <message>
        <source>Your keyring is locked, so the clipboard history stays closed and nothing in it was changed. Unlock the keyring (your desktop asks for its password, or use its passwords app), then quit Corvella and open it again.</source>
        <translation>Vòng khoá của bạn đang bị khoá, nên lịch sử bộ nhớ tạm vẫn đóng và không có gì trong đó bị thay đổi. Hãy mở khoá vòng khoá (hệ thống sẽ hỏi mật khẩu của nó, hoặc dùng ứng dụng mật khẩu của hệ thống), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>Your keyring refused Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Allow access when your desktop asks, then quit Corvella and open it again.</source>
        <translation>Vòng khoá của bạn từ chối đưa khoá lịch sử bộ nhớ tạm cho Corvella, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy cho phép truy cập khi hệ thống hỏi, rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>No keyring answered, so the clipboard history stays closed and nothing in it was changed. Start your desktop&apos;s keyring service (such as GNOME Keyring or KWallet), then quit Corvella and open it again.</source>
        <translation>Không có vòng khoá nào trả lời, nên lịch sử bộ nhớ tạm vẫn đóng và không có gì trong đó bị thay đổi. Hãy khởi động dịch vụ vòng khoá của hệ thống (chẳng hạn GNOME Keyring hoặc KWallet), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>Your desktop has no keyring to keep the clipboard history key in, so the history stays closed and nothing in it was changed. Create a keyring when your desktop asks (or in its passwords app), then quit Corvella and open it again.</source>
        <translation>Hệ thống chưa có vòng khoá nào để giữ khoá lịch sử bộ nhớ tạm, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy tạo một vòng khoá khi hệ thống hỏi (hoặc trong ứng dụng mật khẩu của hệ thống), rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>The clipboard history key in your keyring is damaged, so the history stays closed and nothing in it was changed. To start a new history, delete the keyring item &quot;%1&quot; in your desktop&apos;s passwords app, then quit Corvella and open it again.</source>
        <translation>Khoá lịch sử bộ nhớ tạm trong vòng khoá của bạn bị hỏng, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Để bắt đầu lịch sử mới, hãy xoá mục vòng khoá &quot;%1&quot; trong ứng dụng mật khẩu của hệ thống, rồi thoát Corvella và mở lại.</translation>
    </message>
    <message>
        <source>The keyring could not give Corvella the clipboard history key, so the history stays closed and nothing in it was changed. Quit Corvella and open it again; if this goes on, Corvella&apos;s log tells what the keyring answered.</source>
        <translation>Vòng khoá không đưa được khoá lịch sử bộ nhớ tạm cho Corvella, nên lịch sử vẫn đóng và không có gì trong đó bị thay đổi. Hãy thoát Corvella và mở lại; nếu lỗi vẫn tiếp diễn, nhật ký của Corvella ghi lại câu trả lời của vòng khoá.</translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your keyring, so the history goes on with its old key. Unlock the keyring, then clear the history again.</source>
        <translation>Không xoá được khoá lịch sử bộ nhớ tạm khỏi vòng khoá của bạn, nên lịch sử tiếp tục dùng khoá cũ. Hãy mở khoá vòng khoá, rồi xoá lịch sử lại.</translation>
    </message>
    <message>
        <source>The clipboard history key could not be deleted from your keyring, so the history goes on with its old key. Clear the history again later.</source>
        <translation>Không xoá được khoá lịch sử bộ nhớ tạm khỏi vòng khoá của bạn, nên lịch sử tiếp tục dùng khoá cũ. Hãy xoá lịch sử lại sau.</translation>
    </message>
</context>
<context>
    <name>corvella::ColorPickerController</name>
    <message>
        <source>Palette %1</source>
        <translation>Bảng màu %1</translation>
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
        <translation>Bộ nhớ tạm</translation>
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
    <name>corvella::HotKeyRecorderView</name>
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
        <translation>Bộ nhớ tạm</translation>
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
</TS>
