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
        <source>Show in Finder</source>
        <translation>Hiện trong trình quản lý tệp</translation>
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
        <source>Your Mac is running hot</source>
        <translation>Máy Mac của bạn đang nóng</translation>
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
